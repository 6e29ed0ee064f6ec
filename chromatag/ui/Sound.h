// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Wave files played as the Windows sound call plays them: asynchronously, the newest in place of
// the one still playing, and a missing file or a machine without sound plays nothing, silently.

#include <QString>

namespace chromatag::ui {

void PlayWaveFile(const QString& path);

// For the shut-down sound: plays it and waits for its end, a few seconds at most, so that it is
// heard before the program is gone.
void PlayWaveFileToEnd(const QString& path);

} // namespace chromatag::ui

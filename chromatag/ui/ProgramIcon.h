// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// chromatag's icon: the window's, the tray's and the setup header's.

#include <QIcon>

namespace chromatag::ui {

QIcon ProgramIcon();

} // namespace chromatag::ui

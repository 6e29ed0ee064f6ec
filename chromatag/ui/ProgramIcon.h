// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// chromatag's icon: the window's, the tray's and the setup header's.

#include <QIcon>

class QPainter;

namespace chromatag::ui {

QIcon ProgramIcon();
void PaintProgramIcon(QPainter& painter, qreal size);

} // namespace chromatag::ui

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// fragtally's icon: its windows' and its launcher's.

#include <QIcon>

class QPainter;

namespace fragtally::ui {

QIcon ProgramIcon();
void PaintProgramIcon(QPainter& painter, qreal size);

} // namespace fragtally::ui

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// coatsmith's icon: its windows' and its launcher's.

#include <QIcon>

class QPainter;

namespace coatsmith::ui {

QIcon ProgramIcon();
void PaintProgramIcon(QPainter& painter, qreal size);

} // namespace coatsmith::ui

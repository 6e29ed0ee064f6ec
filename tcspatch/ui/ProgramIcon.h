// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// tcspatch's icon: its windows' and its launcher's.

#include <QIcon>

class QPainter;

namespace tcspatch::ui {

QIcon ProgramIcon();
void PaintProgramIcon(QPainter& painter, qreal size);

} // namespace tcspatch::ui

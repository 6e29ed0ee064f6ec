// SPDX-License-Identifier: GPL-3.0-or-later
#include "coatsmith/ui/ProgramIcon.h"

#include "platform/ui/DrawnIcon.h"

#include <QPainter>
#include <QPainterPath>

namespace coatsmith::ui {

void PaintProgramIcon(QPainter& painter, qreal size) {
    // A dark tile with a coat in two colours, the skin a model wears, on a square of 32.
    painter.scale(size / 32, size / 32);
    suite::ui::PaintTile(painter, 32);
    QPainterPath coat;
    coat.moveTo(11, 5);
    coat.lineTo(4, 10);
    coat.lineTo(7, 15);
    coat.lineTo(10, 13);
    coat.lineTo(10, 27);
    coat.lineTo(22, 27);
    coat.lineTo(22, 13);
    coat.lineTo(25, 15);
    coat.lineTo(28, 10);
    coat.lineTo(21, 5);
    coat.quadTo(16, 10, 11, 5);
    painter.fillPath(coat, QColor(0x00, 0xC0, 0xC0));
    painter.fillRect(QRectF(10, 17, 12, 3), QColor(0xFF, 0xFF, 0x00));
}

QIcon ProgramIcon() {
    return suite::ui::DrawnIcon(PaintProgramIcon);
}

} // namespace coatsmith::ui

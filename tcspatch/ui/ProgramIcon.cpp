// SPDX-License-Identifier: GPL-3.0-or-later
#include "tcspatch/ui/ProgramIcon.h"

#include "platform/ui/DrawnIcon.h"

#include <QPainter>
#include <QPolygonF>

namespace tcspatch::ui {

void PaintProgramIcon(QPainter& painter, qreal size) {
    // A dark tile with a green arrow up, the upgrade, over a bar, on a square of 32.
    painter.scale(size / 32, size / 32);
    suite::ui::PaintTile(painter, 32);
    painter.setBrush(QColor(0x00, 0xC0, 0x00));
    painter.drawPolygon(
        QPolygonF({{16, 4}, {27, 15}, {20, 15}, {20, 23}, {12, 23}, {12, 15}, {5, 15}}));
    painter.fillRect(QRectF(6, 25, 20, 3), Qt::white);
}

QIcon ProgramIcon() {
    return suite::ui::DrawnIcon(PaintProgramIcon);
}

} // namespace tcspatch::ui

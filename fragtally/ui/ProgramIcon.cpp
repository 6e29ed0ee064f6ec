// SPDX-License-Identifier: GPL-3.0-or-later
#include "fragtally/ui/ProgramIcon.h"

#include "game/Game.h"
#include "platform/ui/DrawnIcon.h"

#include <QPainter>

namespace fragtally::ui {

void PaintProgramIcon(QPainter& painter, qreal size) {
    // A dark tile with three bars of a tally in the game's red, yellow and green, on a square
    // of 32.
    painter.scale(size / 32, size / 32);
    suite::ui::PaintTile(painter, 32);
    const struct {
        char colour;
        qreal height;
    } bars[] = {{'1', 20}, {'3', 13}, {'2', 8}};
    qreal left = 5;
    for (const auto& bar : bars) {
        painter.setBrush(QColor::fromRgb(game::Colours[static_cast<size_t>(bar.colour - '0')].rgb));
        painter.drawRect(QRectF(left, 27 - bar.height, 6, bar.height));
        left += 8;
    }
    painter.fillRect(QRectF(4, 27, 24, 2), Qt::white);
}

QIcon ProgramIcon() {
    return suite::ui::DrawnIcon(PaintProgramIcon);
}

} // namespace fragtally::ui

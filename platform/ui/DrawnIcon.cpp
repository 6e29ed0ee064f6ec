// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/DrawnIcon.h"

#include <QPainter>

namespace suite::ui {

// Runs a drawing function on a transparent pixmap, once for a single picture or once per size for
// an icon. Each size is drawn afresh instead of scaled from another, so its edges stay sharp.
QPixmap DrawnPixmap(IconPainter paint, int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    paint(painter, size);
    return pixmap;
}

QIcon DrawnIcon(IconPainter paint) {
    QIcon icon;
    for (int size : {16, 22, 32, 48, 64, 128})
        icon.addPixmap(DrawnPixmap(paint, size));
    return icon;
}

void PaintTile(QPainter& painter, qreal size) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x30, 0x30, 0x30));
    // The corner radius grows with the tile: 5 at size 32, 2.5 at size 16.
    painter.drawRoundedRect(QRectF(0, 0, size, size), size * 5 / 32, size * 5 / 32);
}

} // namespace suite::ui

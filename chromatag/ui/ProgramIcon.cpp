// SPDX-License-Identifier: GPL-3.0-or-later
#include "chromatag/ui/ProgramIcon.h"

#include "chromatag/core/Colors.h"
#include "chromatag/ui/Colours.h"

#include <QPainter>
#include <QPixmap>

namespace chromatag::ui {

namespace {

// A dark tile with a "C" whose strokes run through the palette, drawn at each size so it stays
// sharp in the tray as in the window's title.
QPixmap Drawn(int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x30, 0x30, 0x30));
    painter.drawRoundedRect(QRectF(0, 0, size, size), size / 6.0, size / 6.0);
    const qreal inset = size * 0.2;
    const QRectF ring(inset, inset, size - 2 * inset, size - 2 * inset);
    QPen pen;
    pen.setWidthF(size * 0.16);
    pen.setCapStyle(Qt::FlatCap);
    // Red, yellow, green, cyan and blue around the open "C", from its top end to its bottom end.
    const ColorValue strokes[] = {Palette[1].value, Palette[3].value, 0x00FF00, Palette[5].value,
                                  Palette[4].value};
    const int span = 280 * 16 / static_cast<int>(std::size(strokes));
    int angle = 40 * 16;
    for (ColorValue stroke : strokes) {
        pen.setColor(ToQColor(stroke));
        painter.setPen(pen);
        painter.drawArc(ring, angle, span);
        angle += span;
    }
    return pixmap;
}

} // namespace

QIcon ProgramIcon() {
    QIcon icon;
    for (int size : {16, 22, 32, 48, 64})
        icon.addPixmap(Drawn(size));
    return icon;
}

} // namespace chromatag::ui

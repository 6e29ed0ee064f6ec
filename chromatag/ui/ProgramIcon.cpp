// SPDX-License-Identifier: GPL-3.0-or-later
#include "chromatag/ui/ProgramIcon.h"

#include "chromatag/core/Colors.h"
#include "chromatag/ui/Colours.h"
#include "platform/ui/DrawnIcon.h"

#include <QPainter>

namespace chromatag::ui {

// A dark tile with a "C" whose strokes run through the palette.
void PaintProgramIcon(QPainter& painter, qreal size) {
    suite::ui::PaintTile(painter, size);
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
}

QIcon ProgramIcon() {
    // Drawn at each size, so it stays sharp in the tray as in the window's title.
    return suite::ui::DrawnIcon(PaintProgramIcon);
}

} // namespace chromatag::ui

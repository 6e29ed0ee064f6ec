// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The programs draw their icons rather than ship pictures: a painter draws an icon into the
// square of `size` pixels from (0, 0), at any size, so the same drawing makes the window's icon,
// the tray's, and the picture files the desktop's launchers show.

#include <QIcon>
#include <QPixmap>

class QPainter;

namespace suite::ui {

using IconPainter = void (*)(QPainter& painter, qreal size);

// The icon drawn at `size` pixels on a transparent ground.
QPixmap DrawnPixmap(IconPainter paint, int size);

// The icon drawn at each of the sizes windows and trays ask for.
QIcon DrawnIcon(IconPainter paint);

// The ground the suite's icons share: a dark tile with rounded corners over the square of `size`.
void PaintTile(QPainter& painter, qreal size);

} // namespace suite::ui

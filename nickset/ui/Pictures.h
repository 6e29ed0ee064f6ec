// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The dialog's pictures, drawn rather than shipped: the program icon, the banner and the colour
// samples under the colour buttons.

#include <QColor>
#include <QPixmap>
#include <QSize>
#include <QString>

class QPainter;

namespace nickset::ui {

// Height of a colour sample, whatever the dialog font.
inline constexpr int SampleHeight = 48;

QPixmap NicksetIcon();
void PaintNicksetIcon(QPainter& painter, qreal size);

// The product name in coloured letters on black.
QPixmap Banner(QSize size);

// `name` in `colour` on black.
QPixmap ColourSample(QSize size, const QString& name, const QColor& colour);

} // namespace nickset::ui

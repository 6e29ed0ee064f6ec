// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the Windows forms were drawn with: 8 point "MS Sans Serif" and positions in twips. The
// windows keep both, so that their texts fit their controls as they did.

#include <QFont>

class QWidget;

namespace suite::ui {

// "MS Sans Serif" at `points`, or where it is missing a sans serif of about its width.
QFont LegacyFont(int points = 8, bool bold = false);

// A length in twips, 15 to a pixel on a 96 dpi screen, rounded to the nearest pixel.
constexpr int Px(int twips) {
    return (twips + 7) / 15;
}

// Puts `control` where a form placed it, all four figures in twips.
void Place(QWidget* control, int left, int top, int width, int height);

} // namespace suite::ui

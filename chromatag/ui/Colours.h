// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Colour values of the settings and the name (0x00BBGGRR, or a system colour from 0x80000000 up)
// and the windows' QColor.

#include "chromatag/core/Colors.h"

#include <QColor>

namespace chromatag::ui {

// A system colour becomes the current colour of its part of the desktop's palette.
QColor ToQColor(ColorValue colour);
ColorValue FromQColor(const QColor& colour);

// The system colours the windows use by name.
inline constexpr ColorValue ButtonShadow = 0x80000010;
inline constexpr ColorValue ButtonFace = 0x8000000F;
inline constexpr ColorValue CaptionText = 0x80000009;

} // namespace chromatag::ui

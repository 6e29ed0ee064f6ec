// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The setup dialog's rules that need no window: the colour ramp of its header and the caption of
// its font panel.

#include "chromatag/core/Colors.h"

#include <string>
#include <string_view>
#include <vector>

namespace chromatag {

// The colour of each of the `width` columns of the header picture: c1 left of x0 and at x0, then
// a ramp towards c2 that ends one step short of it, each component rounded half to even. At a
// screen depth of 8 bits or less, and when x0 is not left of the right edge, c1 throughout. c1
// and c2 are plain colours (system colours already resolved).
std::vector<ColorValue> PaintGradient(int x0, ColorValue c1, ColorValue c2, int width,
                                      int colourDepth);

// The font panel's caption: one blank, then the font's description.
std::string FontCaption(std::string_view fontText);
// "Arial 9": a font's name and its size in points.
std::string FontDescription(std::string_view name, int points);
// FontText: the caption without its leading blanks.
std::string FontTextOf(std::string_view caption);

} // namespace chromatag

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The FunName: text in which every character carries its own colour. The editor holds one
// line; a loaded document may hold more, of which only the first is converted.

#include "chromatag/core/Colors.h"

#include <vector>

namespace chromatag {

struct ColoredChar {
    char ch; // a byte of the 8-bit code page
    ColorValue color;
    bool operator==(const ColoredChar&) const = default;
};

using FunLine = std::vector<ColoredChar>;

// No lines at all is an empty editor; one empty line is not.
struct NameDocument {
    std::vector<FunLine> lines;
    bool operator==(const NameDocument&) const = default;
};

} // namespace chromatag

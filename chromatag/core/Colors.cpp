// SPDX-License-Identifier: GPL-3.0-or-later
#include "chromatag/core/Colors.h"

namespace chromatag {

// A palette colour becomes a two-character code through an exact search of the palette. A colour
// outside it yields a text holding its digits, returned like a code, so callers get no separate
// failure signal.
std::string ColorToCode(ColorValue color, char marker) {
    // Must come before the search: the automatic value is not itself in the palette.
    if (color == AutomaticColor) color = Palette[0].value;
    for (const PaletteEntry& entry : Palette)
        if (entry.value == color) return {marker, entry.digit};
    return "  - Error Color: " + ColorDigits(color) + " does not exist -";
}

std::string ColorDigits(ColorValue color) {
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string digits;
    for (int shift : {0, 8, 16}) {
        // Red sits in the low byte, so shifting by 0, 8, 16 writes it first: 0x008000 gives
        // "008000" and 0x0000FF gives "FF0000".
        unsigned byte = (color >> shift) & 0xFF;
        digits += Hex[byte >> 4];
        digits += Hex[byte & 0xF];
    }
    return digits;
}

} // namespace chromatag

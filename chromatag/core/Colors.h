// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The eight name colours of the palette and their colour codes.

#include "game/Game.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace chromatag {

// 0x00BBGGRR (red in the low byte); from 0x80000000 up a system colour by index.
using ColorValue = std::uint32_t;

// The editor's default text colour, as the editor reports it (the system's window-text colour).
inline constexpr ColorValue AutomaticColor = 0x80000008;
inline constexpr ColorValue White = 0xFFFFFF;

struct PaletteEntry {
    std::string_view panel; // the panel of the main window
    std::string_view hint;
    ColorValue value;
    char digit; // follows the marker in the code
};

// In the order of the panels on the main window.
inline constexpr std::array<PaletteEntry, 8> Palette{{
    {"BlackColor", "Black", 0x000000, '0'},
    {"RedColor", "Red", 0x0000FF, '1'},
    {"GreenColor", "Green", 0x008000, '2'}, // half-intensity green
    {"YellowColor", "Yellow", 0x00FFFF, '3'},
    {"BlueColor", "Blue", 0xFF0000, '4'},
    {"CyanColor", "Cyan", 0xFFFF00, '5'},
    {"MagentaColor", "Magenta", 0xFF00FF, '6'},
    {"WhiteColor", "White", 0xFFFFFF, '7'},
}};

// The colours random colouring draws from, in this order.
inline constexpr std::array<ColorValue, 8> ColorList{
    0x000000, 0x008000, 0x0000FF, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF,
};

// The marker (the caret every engine reads, or the escape byte older versions wrote) and the
// digit of a palette colour (the automatic colour codes as black), or
// "  - Error Color: RRGGBB does not exist -" for any other colour. Only exact values match.
std::string ColorToCode(ColorValue color, char marker = game::ColourMarker);

// Six upper-case hexadecimal digits, red, green and blue in that order.
std::string ColorDigits(ColorValue color);

} // namespace chromatag

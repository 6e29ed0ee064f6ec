// SPDX-License-Identifier: GPL-3.0-or-later
#include "chromatag/core/Convert.h"

namespace chromatag {

std::string ConvertName(const NameDocument& name, char marker) {
    return name.lines.empty() ? std::string() : ConvertLine(name.lines.front(), marker);
}

std::string ConvertLine(const FunLine& line, char marker) {
    // White is the game's default name colour, so a name that starts white needs no code.
    ColorValue LastColor = White;
    std::string FunCode;
    for (const ColoredChar& c : line) {
        // A space shows in whatever colour is current, so it never carries a code.
        if (c.color != LastColor && c.ch != ' ') {
            FunCode += ColorToCode(c.color, marker);
            LastColor = c.color;
        }
        FunCode += c.ch;
    }
    FunCode += ColorToCode(White, marker);
    return FunCode;
}

} // namespace chromatag

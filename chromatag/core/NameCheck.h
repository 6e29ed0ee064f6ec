// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the game will make of a FunCode, shown live beside the name editor: the game keeps at most
// game::NameLength bytes of a name, colour codes included, drops leading blanks, keeps no more
// than three blanks in a row, and black letters do not show on its dark ground. Its colour codes
// begin with the caret: the escape byte older versions wrote reaches the name as it stands. The
// check only tells; what Save writes stays the FunCode as it is.

#include <cstddef>
#include <string>
#include <string_view>

namespace chromatag {

struct NameCheck {
    std::size_t length = 0;   // bytes, colour codes included
    std::size_t letters = 0;  // bytes without the colour codes
    bool tooLong = false;     // the game cuts the name
    bool black = false;       // a black code
    bool manyBlanks = false;  // more than three blanks in a row
    bool escapeCodes = false; // codes with the escape byte, shown as raw bytes
    std::string gameName;     // the name as the game keeps it (codes in it)
};

NameCheck CheckName(std::string_view funCode);

// One line for the window: "12 of 35 bytes, 9 without colour codes", then the warnings.
std::string NameCheckText(const NameCheck& check);

} // namespace chromatag

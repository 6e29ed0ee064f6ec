// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How the game reads the colour codes of a name: a marker and a colour digit colour what follows
// them and are not shown; a marker without a digit after it is shown as it stands. This is the
// rule for code that has the name as bytes; the windows paint it with the same rule
// (platform/ui/ColouredName).

#include "game/Game.h"

#include <string_view>
#include <vector>

namespace game {

struct ColourRun {
    std::string_view text; // shown, non-empty
    char digit;            // its colour, '0' to '7'
};

inline std::vector<ColourRun> ColourRuns(std::string_view name) {
    std::vector<ColourRun> runs;
    char digit = DefaultColourDigit;
    std::size_t start = 0;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (!IsColourMarker(name[i]) || i + 1 == name.size() || !IsColourDigit(name[i + 1]))
            continue;
        if (i > start) runs.push_back({name.substr(start, i - start), digit});
        digit = name[i + 1];
        start = ++i + 1;
    }
    if (start < name.size()) runs.push_back({name.substr(start), digit});
    return runs;
}

inline const Colour& ColourOf(char digit) {
    for (const Colour& colour : Colours)
        if (colour.digit == digit) return colour;
    return Colours.back();
}

} // namespace game

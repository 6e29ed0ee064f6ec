// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The two colour commands of the name editor's context menu: reverse the name, colour it at
// random.

#include "chromatag/core/FunName.h"

#include <cstdint>
#include <random>
#include <string>
#include <string_view>

namespace chromatag {

// The characters of `text`, last first.
std::string ReverseText(std::string_view text);

// Draws palette colours uniformly and independently. Seeded once from the clock; a test gives
// its own seed.
class ColorRandom {
public:
    ColorRandom();
    explicit ColorRandom(std::uint32_t seed) : engine_(seed) {}

    ColorValue NextColor(); // ColorList[r], 0 <= r < 8

private:
    std::mt19937 engine_;
    std::uniform_int_distribution<int> index_{0, static_cast<int>(ColorList.size()) - 1};
};

// Gives every character of `line`, spaces included, a colour of ColorList.
void RandomColors(FunLine& line, ColorRandom& random);

} // namespace chromatag

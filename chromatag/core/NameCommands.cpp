// SPDX-License-Identifier: GPL-3.0-or-later
#include "chromatag/core/NameCommands.h"

#include <chrono>

namespace chromatag {

// Reverses text byte by byte and colours a line from the generator state held in ColorRandom,
// which RandomColors advances by one draw for each character.
std::string ReverseText(std::string_view text) {
    return std::string(text.rbegin(), text.rend());
}

ColorRandom::ColorRandom()
    : engine_(
          static_cast<std::uint32_t>(std::chrono::system_clock::now().time_since_epoch().count())) {
}

ColorValue ColorRandom::NextColor() {
    return ColorList[static_cast<size_t>(index_(engine_))];
}

void RandomColors(FunLine& line, ColorRandom& random) {
    for (ColoredChar& c : line)
        c.color = random.NextColor();
}

} // namespace chromatag

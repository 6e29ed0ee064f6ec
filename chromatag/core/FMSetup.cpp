// SPDX-License-Identifier: GPL-3.0-or-later
#include "chromatag/core/FMSetup.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace chromatag {

namespace {

// The header's colour ramp is computed as a plain list of column colours, with each component
// interpolated separately in floating point. The font helpers build the caption with its leading
// blank and strip it again, so FontTextOf undoes FontCaption for a text that does not itself start
// with blanks.
constexpr std::array<int, 3> Shifts{0, 8, 16}; // red, green, blue in 0x00BBGGRR

int Component(ColorValue colour, int shift) {
    return static_cast<int>((colour >> shift) & 0xFF);
}

} // namespace

std::vector<ColorValue> PaintGradient(int x0, ColorValue c1, ColorValue c2, int width,
                                      int colourDepth) {
    std::vector<ColorValue> columns(static_cast<size_t>(std::max(width, 0)), c1);
    if (colourDepth <= 8 || width <= x0) return columns;
    const int n = width - x0;
    std::array<double, 3> current{};
    std::array<double, 3> step{};
    for (size_t k = 0; k < Shifts.size(); ++k) {
        current[k] = Component(c1, Shifts[k]);
        // From 0 to 255 over n = 4 the step is 63.75, so the columns get 0, 64, 128 and 191; 255
        // itself is never reached.
        step[k] = (Component(c2, Shifts[k]) - current[k]) / n;
    }
    ColorValue colour = c1;
    for (int i = 0; i < n; ++i) {
        // The colour is stored before it is advanced, which gives column x0 exactly c1. With a
        // negative x0 the hidden columns still advance the ramp but are not stored.
        if (const int x = x0 + i; x >= 0) columns[static_cast<size_t>(x)] = colour;
        colour = 0;
        for (size_t k = 0; k < Shifts.size(); ++k) {
            current[k] += step[k];
            // Repeated addition can drift slightly past 0 or 255; falling back to the end
            // component keeps the value within one byte, so it cannot spill into its neighbours.
            if (current[k] < 0 || current[k] > 255) current[k] = Component(c2, Shifts[k]);
            // The default rounding mode rounds halves to the even neighbour.
            colour |= static_cast<ColorValue>(std::nearbyint(current[k])) << Shifts[k];
        }
    }
    return columns;
}

std::string FontCaption(std::string_view fontText) {
    return " " + std::string(fontText);
}

std::string FontDescription(std::string_view name, int points) {
    return std::string(name) + " " + std::to_string(points);
}

std::string FontTextOf(std::string_view caption) {
    const size_t start = caption.find_first_not_of(' ');
    return start == std::string_view::npos ? std::string() : std::string(caption.substr(start));
}

} // namespace chromatag

// SPDX-License-Identifier: GPL-3.0-or-later
#include "chromatag/core/Colors.h"

#include <gtest/gtest.h>

using namespace chromatag;

TEST(ColorToCode, GivesTheMarkerAndTheDigitOfEveryPaletteColour) {
    const struct {
        ColorValue color;
        char digit;
    } cases[] = {
        {0x000000, '0'}, {0x0000FF, '1'}, {0x008000, '2'}, {0x00FFFF, '3'},       {0xFF0000, '4'},
        {0xFFFF00, '5'}, {0xFF00FF, '6'}, {0xFFFFFF, '7'}, {AutomaticColor, '0'},
    };
    for (const auto& c : cases) {
        // The caret unless the escape byte is asked for.
        EXPECT_EQ(ColorToCode(c.color), std::string({'^', c.digit})) << std::hex << c.color;
        EXPECT_EQ(ColorToCode(c.color, '\x1B'), std::string({'\x1B', c.digit}))
            << std::hex << c.color;
    }
}

TEST(ColorToCode, NamesAColourOutsideThePaletteInRedGreenBlueOrder) {
    const struct {
        ColorValue color;
        const char* digits;
    } cases[] = {
        {0x800000, "000080"},                         // dark blue
        {0x00FF00, "00FF00"},                         // full green is not the palette's green
        {0x000001, "010000"},                         // one step off black
        {0x0000FE, "FE0000"},                         // one step off red
        {0x008001, "018000"},                         // one step off green
        {0xFFFFFE, "FEFFFF"},                         // one step off white
        {0xFEFF00, "00FFFE"},                         // one step off cyan
        {0x123456, "563412"}, {0x80000005, "050000"}, // another system colour
    };
    for (const auto& c : cases)
        for (char marker : {'^', '\x1B'})
            EXPECT_EQ(ColorToCode(c.color, marker),
                      std::string("  - Error Color: ") + c.digits + " does not exist -");
}

TEST(Palette, RandomColouringDrawsFromThePaletteInItsOwnOrder) {
    const ColorValue expected[] = {Palette[0].value, Palette[2].value, Palette[1].value,
                                   Palette[3].value, Palette[4].value, Palette[6].value,
                                   Palette[5].value, Palette[7].value};
    for (size_t i = 0; i < ColorList.size(); ++i)
        EXPECT_EQ(ColorList[i], expected[i]) << i;
    EXPECT_EQ(Palette[2].hint, "Green");
    EXPECT_EQ(Palette[2].panel, "GreenColor");
}

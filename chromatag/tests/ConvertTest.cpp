// SPDX-License-Identifier: GPL-3.0-or-later
#include "chromatag/core/Convert.h"

#include <gtest/gtest.h>

using namespace chromatag;

namespace {

// Checks how ConvertName turns a coloured name into the game's colour-coded text. Line and
// OneColor build the lines of a NameDocument from plain text and colours, and the tests compare
// the converted text byte for byte. Colour values hold red in the lowest byte, so 0x0000FF is red
// and 0xFF0000 is blue.
constexpr ColorValue Red = 0x0000FF, Green = 0x008000, Blue = 0xFF0000, Black = 0x000000,
                     FullGreen = 0x00FF00, Auto = AutomaticColor;

// A line from its text and one colour per character.
FunLine Line(std::string_view text, std::initializer_list<ColorValue> colors) {
    // Needs at least one colour per character: the iterator moves on with each character and is
    // not checked against the end of the list.
    FunLine line;
    auto color = colors.begin();
    for (char ch : text)
        line.push_back({ch, *color++});
    return line;
}

FunLine OneColor(std::string_view text, ColorValue color) {
    FunLine line;
    for (char ch : text)
        line.push_back({ch, color});
    return line;
}

// A std::string rather than a literal, so that the expected texts can be joined with +.
const std::string E = "^";

} // namespace

TEST(ConvertName, KeepsTheRulesOfTheCode) {
    // Conversion starts out in white, writes a code when a character other than a space changes
    // the colour, and closes a first line with white. Traced for "a b" in red, blue, blue: ^1 and
    // a, the blue space without a code, ^4 and b, then ^7.
    const struct {
        const char* what;
        NameDocument name;
        std::string funCode;
    } cases[] = {
        {"the ten-byte example",
         {{Line("Ab c", {Red, Red, Blue, Green})}},
         E + "1Ab " + E + "2c" + E + "7"},
        {"an empty editor gives nothing, not even white", {}, ""},
        {"an empty first line still gets white", {{FunLine{}}}, E + "7"},
        {"spaces only", {{Line("   ", {Red, Green, Blue})}}, "   " + E + "7"},
        {"automatic colour codes as black", {{OneColor("name", Auto)}}, E + "0name" + E + "7"},
        {"white needs no leading code", {{OneColor("name", White)}}, "name" + E + "7"},
        {"a green space gives no code", {{Line("x y", {Red, Green, Red})}}, E + "1x y" + E + "7"},
        {"a change on a space waits for the next character",
         {{Line("a b", {Red, Blue, Blue})}},
         E + "1a " + E + "4b" + E + "7"},
        {"one code per run of a colour",
         {{Line("aabb", {Red, Red, Red, Blue})}},
         E + "1aab" + E + "4b" + E + "7"},
        {"back to white codes white", {{Line("ab", {Red, White})}}, E + "1a" + E + "7b" + E + "7"},
        {"a colour outside the palette shows its error once",
         {{Line("abc", {FullGreen, FullGreen, Red})}},
         "  - Error Color: 00FF00 does not exist -ab" + E + "1c" + E + "7"},
        {"automatic then black are two colours",
         {{Line("ab", {Auto, Black})}},
         E + "0a" + E + "0b" + E + "7"},
        {"only the first line counts",
         {{OneColor("one", Red), OneColor("two", Blue)}},
         E + "1one" + E + "7"},
        {"bytes pass unchanged", {{OneColor("\"\xE9\x1B^", White)}}, "\"\xE9\x1B^" + E + "7"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ConvertName(c.name), c.funCode) << c.what;
        // A second conversion must not be influenced by a colour remembered from the first.
        EXPECT_EQ(ConvertName(c.name), ConvertName(c.name)) << c.what << ": twice the same";
    }
}

TEST(ConvertName, TheExampleIsTenBytesWithEitherMarker) {
    // Three codes of two bytes and four characters make ten bytes; the blue of the space leaves no
    // trace.
    const NameDocument name{{Line("Ab c", {Red, Red, Blue, Green})}};
    EXPECT_EQ(ConvertName(name), "^1Ab ^2c^7");
    // Listed byte by byte because a hex escape in a literal takes in all hex digits that follow:
    // "\x1B1" would be read as one character.
    const std::string escaped{0x1B, 0x31, 'A', 'b', ' ', 0x1B, 0x32, 'c', 0x1B, 0x37};
    EXPECT_EQ(ConvertName(name, '\x1B'), escaped);
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "chromatag/core/NameCommands.h"

#include <algorithm>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

using namespace chromatag;

// Tests the commands that change a name as a whole: reversing its text and giving its characters
// random colours. RandomColors recolours a line in place and draws from a ColorRandom that the
// caller owns, so a fixed seed makes a run repeatable, while a generator made without a seed
// differs from one run to the next.
TEST(ReverseText, PutsTheLastCharacterFirst) {
    EXPECT_EQ(ReverseText("abc"), "cba");
    EXPECT_EQ(ReverseText(""), "");
    // The literal is split because the b after \xE9 would otherwise be read as a further hex
    // digit.
    EXPECT_EQ(ReverseText("a b\xE9"), "\xE9"
                                      "b a");
}

TEST(RandomColors, GivesEveryCharacterAPaletteColour) {
    FunLine line;
    for (char ch : std::string("thirty characters, some spaces"))
        line.push_back({ch, 0x123456});
    ASSERT_EQ(line.size(), 30u);
    ColorRandom random(7);
    RandomColors(line, random);
    for (const ColoredChar& c : line)
        EXPECT_NE(std::find(ColorList.begin(), ColorList.end(), c.color), ColorList.end());

    // The same seed gives the same colours: the generator is the only source of chance.
    FunLine again = line;
    // The copy starts with the colours already drawn, so equality also shows that a character's
    // old colour has no influence on its new one.
    ColorRandom same(7);
    RandomColors(again, same);
    EXPECT_EQ(again, line);
}

TEST(RandomColors, DrawsEveryColourAboutEquallyOften) {
    // The fixed seed makes the statistic the same on each run, so this test cannot fail now and
    // then by chance.
    ColorRandom random(12345);
    std::array<int, 8> counts{};
    const int draws = 80000;
    for (int i = 0; i < draws; ++i) {
        ColorValue c = random.NextColor();
        ++counts[static_cast<size_t>(std::find(ColorList.begin(), ColorList.end(), c) -
                                     ColorList.begin())];
    }
    // Chi-square with 7 degrees of freedom; 24.3 is the 0.1% point.
    double chi = 0;
    // Each colour is expected 80000 / 8 = 10000 times; one drawn 10100 times adds 100 * 100 /
    // 10000 = 1 to the sum.
    for (int n : counts)
        chi += (n - draws / 8.0) * (n - draws / 8.0) / (draws / 8.0);
    EXPECT_LT(chi, 24.3);
}

TEST(ColorRandom, IsSeededFromTheClock) {
    // Two generators made at different times draw different sequences.
    auto draw = [](ColorRandom& r) {
        std::vector<ColorValue> v;
        // With eight equally likely colours, two independent runs of 32 draws agree about once in
        // 8 to the power of 32.
        for (int i = 0; i < 32; ++i)
            v.push_back(r.NextColor());
        return v;
    };
    ColorRandom first;
    // The pause lets the clock move on, as two generators made at the same instant could get the
    // same seed.
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ColorRandom second;
    EXPECT_NE(draw(first), draw(second));
}

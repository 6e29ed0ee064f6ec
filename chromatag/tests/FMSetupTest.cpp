// SPDX-License-Identifier: GPL-3.0-or-later
#include "chromatag/core/FMSetup.h"

#include <gtest/gtest.h>

using namespace chromatag;

// Checks the setup window's calculations without a window: PaintGradient returns one colour per
// column, and the font functions convert between the stored font text and the caption shown for
// it. The gradient arguments are the starting column, the two colours, the width and the colour
// depth in bits.
TEST(ChromatagPaintGradient, RampsFromX0AndRoundsHalvesToEven) {
    // Red steps by 0.5 and green by 0.25: 0.5 and 2.5 go down, 1.5 goes up.
    const std::vector<ColorValue> columns = PaintGradient(0, 0x000000, 0x000102, 4, 32);
    EXPECT_EQ(columns, (std::vector<ColorValue>{0x000000, 0x000000, 0x000001, 0x000102}));

    // Columns 0 and 1 lie before the start and keep the first colour. The ramp then covers 6 - 2 =
    // 4 columns in steps of 4 / 4 = 1, so it ends at 3 and not at 4.
    const std::vector<ColorValue> shifted = PaintGradient(2, 0x000000, 0x000004, 6, 32);
    EXPECT_EQ(shifted, (std::vector<ColorValue>{0x000000, 0x000000, 0x000000, 0x000001, 0x000002,
                                                0x000003}));
}

TEST(ChromatagPaintGradient, TheHeaderRampEndsOneStepShortOfC2) {
    const ColorValue black = 0x000000, white = 0xFFFFFF;
    const std::vector<ColorValue> columns = PaintGradient(60, black, white, 318, 24);
    ASSERT_EQ(columns.size(), 318u);
    for (int x = 0; x <= 60; ++x)
        EXPECT_EQ(columns[x], black) << x;
    // 258 columns: the last is 257 steps of 255/258, 254.01.
    EXPECT_EQ(columns[317], 0xFEFEFEu);
    // Looking at the lowest byte is enough, as black and white have the same value in all three
    // channels.
    for (int x = 61; x < 318; ++x)
        EXPECT_GE(columns[x] & 0xFF, columns[x - 1] & 0xFF) << x;
}

TEST(ChromatagPaintGradient, IsAPlainFillAt8BitsOrWithoutRoom) {
    EXPECT_EQ(PaintGradient(0, 0x808080, 0xFFFFFF, 3, 8), (std::vector<ColorValue>(3, 0x808080)));
    // The ramp would start at column 5 of 5, which leaves no column to spread the colours over.
    EXPECT_EQ(PaintGradient(5, 0x808080, 0xFFFFFF, 5, 32), (std::vector<ColorValue>(5, 0x808080)));
}

TEST(ChromatagFontCaption, KeepsOneLeadingBlankHoweverOftenItIsConfirmed) {
    EXPECT_EQ(FontCaption(FontDescription("Arial", 9)), " Arial 9");
    std::string fontText = "Arial 9";
    // Each round turns the text into a caption and back, as confirming the dialog does; a blank
    // that survived the way back would add up.
    for (int confirm = 0; confirm < 2; ++confirm)
        fontText = FontTextOf(FontCaption(fontText));
    EXPECT_EQ(FontCaption(fontText), " Arial 9");
    EXPECT_EQ(FontTextOf("   "), "");
}

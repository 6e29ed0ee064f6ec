// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/CodePage.h"

#include <gtest/gtest.h>

TEST(Cp1252FromUnicode, MapsTheCodePageAndNothingElse) {
    EXPECT_EQ(platform::Cp1252FromUnicode(U'A'), 'A');
    EXPECT_EQ(platform::Cp1252FromUnicode(0xE9), '\xE9');   // é
    EXPECT_EQ(platform::Cp1252FromUnicode(0x20AC), '\x80'); // €
    EXPECT_EQ(platform::Cp1252FromUnicode(0x0178), '\x9F'); // Ÿ
    EXPECT_EQ(platform::Cp1252FromUnicode(0x0081), '\x81'); // unassigned, kept as itself
    EXPECT_FALSE(platform::Cp1252FromUnicode(0x0080));      // € lives at 0x80, not U+0080
    EXPECT_FALSE(platform::Cp1252FromUnicode(0x3042));      // あ
    EXPECT_FALSE(platform::Cp1252FromUnicode(0x1F600));
}

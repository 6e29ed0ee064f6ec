// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/Cp1252.h"

#include <gtest/gtest.h>

using suite::ui::FromCp1252;
using suite::ui::ToCp1252;

TEST(Cp1252, UmlautsAndTheEuroAreSingleBytes) {
    // Ü is U+00DC and keeps its value as the byte 0xDC; the euro below moves from U+20AC to 0x80.
    EXPECT_EQ(ToCp1252(QStringLiteral("GRÜN")), "GR\xDCN");
    EXPECT_EQ(ToCp1252(QString(QChar(0x20AC))), "\x80");
    EXPECT_EQ(FromCp1252("GR\xDCN\x80"), QStringLiteral("GRÜN") + QChar(0x20AC));
}

// This takes in the zero byte and the bytes the code page leaves unassigned, such as 0x81, which
// must not turn into question marks.
TEST(Cp1252, EveryByteSurvivesARoundTrip) {
    std::string all;
    for (int b = 0; b < 256; ++b)
        all.push_back(static_cast<char>(b));
    EXPECT_EQ(ToCp1252(FromCp1252(all)), all);
}

TEST(Cp1252, CharactersOutsideTheCodePageBecomeQuestionMarks) {
    EXPECT_EQ(ToCp1252(QString(QChar(0x4E2D)) + QStringLiteral("a")), "?a");
}

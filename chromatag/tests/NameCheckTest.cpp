// SPDX-License-Identifier: GPL-3.0-or-later
#include "chromatag/core/NameCheck.h"

#include <gtest/gtest.h>

using namespace chromatag;

namespace {

// Measures a player name against the game's limits and predicts the name the game will keep.
// CheckName takes the coded name and fills one result with counts, warnings and the kept name, and
// NameCheckText turns that result into a line of text. A colour code is a caret and a digit, while
// codes built on the escape byte are only warned about and otherwise treated as letters.
const std::string E = "^";
const std::string Escape = "\x1B";

} // namespace

TEST(ChromatagNameCheck, CountsAndWarnsAsTheGameWillSeeIt) {
    const struct {
        std::string funCode;
        // Length counts all bytes and letters leaves out the colour codes: "^1Bob^7" has 7 bytes,
        // of which two codes take 4, leaving 3 letters.
        size_t length, letters;
        // The limit is 35 bytes with the codes included: 33 letters and a code make 35 and fit, 34
        // and a code make 36 and do not. Four blanks in a row set manyBlanks, three do not. An
        // escape byte sets escapeCodes only when a digit follows it.
        bool tooLong, black, manyBlanks, escapeCodes;
    } cases[] = {
        {E + "1Bob" + E + "7", 7, 3, false, false, false, false},
        {E + "0Bob" + E + "7", 7, 3, false, true, false, false},
        {"a    b" + E + "7", 8, 6, false, false, true, false},
        {"a   b" + E + "7", 7, 5, false, false, false, false},
        {std::string(33, 'x') + E + "7", 35, 33, false, false, false, false},
        {std::string(34, 'x') + E + "7", 36, 34, true, false, false, false},
        {"^Bob^", 5, 5, false, false, false, false}, // a caret without a digit is a letter
        // The game reads no escape codes: their bytes are letters, black among them.
        {Escape + "0Bob" + Escape + "7", 7, 7, false, false, false, true},
        {"a" + Escape + "b", 3, 3, false, false, false, false},
    };
    for (const auto& c : cases) {
        const NameCheck check = CheckName(c.funCode);
        EXPECT_EQ(check.length, c.length) << c.funCode;
        EXPECT_EQ(check.letters, c.letters) << c.funCode;
        EXPECT_EQ(check.tooLong, c.tooLong) << c.funCode;
        EXPECT_EQ(check.black, c.black) << c.funCode;
        EXPECT_EQ(check.manyBlanks, c.manyBlanks) << c.funCode;
        EXPECT_EQ(check.escapeCodes, c.escapeCodes) << c.funCode;
    }
}

TEST(ChromatagNameCheck, ShowsTheNameAsTheGameKeepsIt) {
    // A code is kept whole or dropped: after 34 letters one byte is left, and the two-byte code
    // goes entirely instead of leaving a lone caret. A name with no letters left, such as a single
    // code, becomes "UnnamedPlayer".
    const struct {
        std::string funCode, gameName;
    } cases[] = {
        {E + "1Bob" + E + "7", E + "1Bob" + E + "7"},
        {"  Bob", "Bob"},                                       // leading blanks go
        {E + "1 Bob", E + "1 Bob"},                             // but not after a code
        {E + "0Bob" + E + "7", "Bob" + E + "7"},                // black goes
        {"a      b", "a   b"},                                  // three blanks in a row at most
        {std::string(34, 'x') + E + "7", std::string(34, 'x')}, // the code does not fit
        {std::string(40, 'x'), std::string(35, 'x')},
        {E + "7", "UnnamedPlayer"},
        {"", "UnnamedPlayer"},
        {Escape + "0Bob" + Escape + "7", Escape + "0Bob" + Escape + "7"}, // as it stands
    };
    for (const auto& c : cases)
        EXPECT_EQ(CheckName(c.funCode).gameName, c.gameName) << c.funCode;
}

TEST(ChromatagNameCheck, SaysItInOneLine) {
    EXPECT_EQ(NameCheckText(CheckName(E + "1Bob" + E + "7")),
              "7 of 35 bytes, 3 without colour codes");
    // The counts describe the name as typed, before the game cuts it: 2 + 31 + 4 + 2 is 39 bytes,
    // and 31 letters with 4 blanks are 35. Warnings follow in a fixed order, joined by semicolons.
    EXPECT_EQ(NameCheckText(CheckName(E + "0" + std::string(31, 'x') + "    " + E + "7")),
              "39 of 35 bytes, 35 without colour codes; the game cuts it; black does not show in "
              "the game; the game keeps three blanks in a row");
    EXPECT_EQ(NameCheckText(CheckName(Escape + "1Bob" + Escape + "7")),
              "7 of 35 bytes, 7 without colour codes; the game shows the escape bytes raw, not as "
              "colours");
}

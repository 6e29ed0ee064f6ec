// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/CommaText.h"

#include <gtest/gtest.h>

using Items = std::vector<std::string>;

// Blanks, tabs, commas and quotes make an item need quotes, and a quote inside is doubled. An
// empty item stays bare in the middle but is quoted at the end, because the reader takes "a," as
// one item.
TEST(WriteCommaText, QuotesOnlyWhatNeedsIt) {
    const struct {
        Items items;
        std::string text;
    } cases[] = {
        {{}, ""},
        {{""}, "\"\""},
        {{"q3dm1", "q3dm17"}, "q3dm1,q3dm17"},
        {{"my map", "q3dm1"}, "\"my map\",q3dm1"},
        {{"say \"hi\""}, "\"say \"\"hi\"\"\""},
        {{"a,b"}, "\"a,b\""},
        {{"tab\there"}, "\"tab\there\""},
        {{"a", "", "b"}, "a,,b"},
        {{"a", ""}, "a,\"\""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::WriteCommaText(c.items), c.text);
}

TEST(ReadCommaText, SplitsAtCommasAndUnquotedBlanks) {
    // A leading comma makes an empty item, a trailing one does not. A closing quote ends its item,
    // so "ab"cd gives two, while a quote inside an unquoted item is plain text. The last case
    // passes its length of 6 so that the zero byte and what follows reach the reader.
    const struct {
        std::string text;
        Items items;
    } cases[] = {
        {"", {}},
        {"   ", {}},
        {"\"\"", {""}},
        {"q3dm1,q3dm17", {"q3dm1", "q3dm17"}},
        {"a,,b", {"a", "", "b"}},
        {"a b", {"a", "b"}},
        {"  a ,  b  ", {"a", "b"}},
        {",b", {"", "b"}},
        {"a,", {"a"}},
        {"\"my map\",x", {"my map", "x"}},
        {"\"say \"\"hi\"\"\"", {"say \"hi\""}},
        {"\"never closed, at all", {"never closed, at all"}},
        {"\"ab\"cd", {"ab", "cd"}},
        {"a\"b", {"a\"b"}},
        {std::string("a,b\0,c", 6), {"a", "b"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::ReadCommaText(c.text), c.items) << c.text;
}

TEST(CommaText, WhatIsWrittenReadsBackAsTheSameItems) {
    // No items and one empty item must stay apart: the first is written as nothing, the second as
    // a pair of quotes.
    const Items lists[] = {
        {},
        {""},
        {"q3dm17"},
        {"with space", "with,comma", "with\"quote", "", "plain"},
        {"\x01\x7f\xff", "x"},
        {"q3dm17", ""},
        {"", ""},
    };
    for (const Items& items : lists)
        EXPECT_EQ(platform::ReadCommaText(platform::WriteCommaText(items)), items);
    // A list as the user's own editing may leave it: it ends in a quote that reads as an item.
    const Items read = platform::ReadCommaText("q3dm1&\"q3 dm,\"");
    // The first item starts unquoted, so its quote is kept and the blank ends it; the comma ends
    // "dm"; the last quote opens an item that is never closed and is empty.
    EXPECT_EQ(read, (Items{"q3dm1&\"q3", "dm", ""}));
    EXPECT_EQ(platform::ReadCommaText(platform::WriteCommaText(read)), read);
}

#include "platform/CommaText.h"

#include <gtest/gtest.h>

using Items = std::vector<std::string>;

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
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::WriteCommaText(c.items), c.text);
}

TEST(ReadCommaText, SplitsAtCommasAndUnquotedBlanks) {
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

TEST(CommaText, RoundTripsListsWithoutATrailingEmptyItem) {
    const Items lists[] = {
        {},
        {""},
        {"q3dm17"},
        {"with space", "with,comma", "with\"quote", "", "plain"},
        {"\x01\x7f\xff", "x"},
    };
    for (const Items& items : lists)
        EXPECT_EQ(platform::ReadCommaText(platform::WriteCommaText(items)), items);
}

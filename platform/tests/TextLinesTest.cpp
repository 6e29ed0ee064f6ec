// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/TextLines.h"

#include <gtest/gtest.h>

using Lines = std::vector<std::string>;

// An ending closes a line, so "one\r\n" is one line and "\r\n" is one empty line. A NUL ends the
// text: of the seven characters in "a\nb\0c\nd" only a and b count. The explicit lengths keep that
// NUL from cutting the literal short.
TEST(SplitLines, FollowsTheLineRules) {
    const struct {
        std::string text;
        Lines lines;
    } cases[] = {
        {"", {}},
        {"one", {"one"}},
        {"one\r\n", {"one"}},
        {"a\rb\nc\r\nd", {"a", "b", "c", "d"}},
        {"a\n\rb", {"a", "", "b"}}, // LF CR is two endings, not one
        {"a\r\n\r\n", {"a", ""}},
        {"\r\n", {""}},
        {std::string("a\nb\0c\nd", 7), {"a", "b"}},
        {std::string("\0a", 2), {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::SplitLines(c.text), c.lines) << c.text;
}

TEST(JoinLinesCrLf, EndsEveryLine) {
    EXPECT_EQ(platform::JoinLinesCrLf({}), "");
    EXPECT_EQ(platform::JoinLinesCrLf({"a", "", "b"}), "a\r\n\r\nb\r\n");
}

// A carriage return is no blank here, so " a\r" loses its space only.
TEST(TrimBlanks, DropsBlanksAndTabsAtTheEndsOnly) {
    const struct {
        std::string_view text, trimmed;
    } cases[] = {
        {"", ""}, {" \t ", ""}, {"a", "a"}, {"\t a b \t", "a b"}, {" a\r", "a\r"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::TrimBlanks(c.text), c.trimmed) << c.text;
}

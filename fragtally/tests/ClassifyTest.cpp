// SPDX-License-Identifier: GPL-3.0-or-later
#include "fragtally/core/Classify.h"

#include <gtest/gtest.h>
#include <random>

namespace fragtally {
namespace {

struct ClassifyCase {
    std::string line;
    LineKind kind;
    int index;
    std::string first, second;
};

void PrintTo(const ClassifyCase& c, std::ostream* out) {
    *out << '"' << c.line.substr(0, 60) << '"';
}

class ClassifyLineTest : public ::testing::TestWithParam<ClassifyCase> {};

TEST_P(ClassifyLineTest, CutsNamesByPosition) {
    const ClassifyCase& c = GetParam();
    LineClass result = ClassifyLine(c.line);
    EXPECT_EQ(result.kind, c.kind);
    EXPECT_EQ(result.index, c.index);
    EXPECT_EQ(result.first, c.first);
    EXPECT_EQ(result.second, c.second);
}

const std::string LongName(600, 'n');

INSTANTIATE_TEST_SUITE_P(
    Messages, ClassifyLineTest,
    ::testing::Values(
        ClassifyCase{"Bob^7 was pummeled by Alice^7", LineKind::KillOrCapture, 0, "Alice", "Bob"},
        ClassifyCase{"Bob^7 was machinegunned by Alice^7", LineKind::KillOrCapture, 1, "Alice",
                     "Bob"},
        ClassifyCase{"Bob^7 was gunned down by Alice^7", LineKind::KillOrCapture, 2, "Alice",
                     "Bob"},
        ClassifyCase{"Bob^7 ate Alice^7's grenade", LineKind::KillOrCapture, 3, "Alice", "Bob"},
        ClassifyCase{"Bob^7 was shredded by Alice^7's shrapnel", LineKind::KillOrCapture, 4,
                     "Alice", "Bob"},
        ClassifyCase{"Bob^7 ate Alice^7's rocket", LineKind::KillOrCapture, 5, "Alice", "Bob"},
        ClassifyCase{"Bob^7 almost dodged Alice^7's rocket", LineKind::KillOrCapture, 6, "Alice",
                     "Bob"},
        ClassifyCase{"Bob^7 was electrocuted by Alice^7", LineKind::KillOrCapture, 7, "Alice",
                     "Bob"},
        ClassifyCase{"Bob^7 was railed by Alice^7", LineKind::KillOrCapture, 8, "Alice", "Bob"},
        ClassifyCase{"Bob^7 was melted by Alice^7's plasmagun", LineKind::KillOrCapture, 9, "Alice",
                     "Bob"},
        ClassifyCase{"Bob^7 was blasted by Alice^7's BFG", LineKind::KillOrCapture, 10, "Alice",
                     "Bob"},
        ClassifyCase{"Bob^7 tried to invade Alice^7's personal space", LineKind::KillOrCapture, 11,
                     "Alice", "Bob"},
        ClassifyCase{"Bob^7 captured the BLUE flag!", LineKind::KillOrCapture, 12, "Bob", "Bob"},
        ClassifyCase{"Bob^7 captured the RED flag!", LineKind::KillOrCapture, 13, "Bob", "Bob"},
        ClassifyCase{"Bob^7 tripped on his own grenade.", LineKind::SelfKill, 0, "Bob", ""},
        ClassifyCase{"Bob^7 tripped on her own grenade.", LineKind::SelfKill, 1, "Bob", ""},
        ClassifyCase{"Bob^7 blew himself up.", LineKind::SelfKill, 2, "Bob", ""},
        ClassifyCase{"Bob^7 blew herself up.", LineKind::SelfKill, 3, "Bob", ""},
        ClassifyCase{"Bob^7 melted himself.", LineKind::SelfKill, 4, "Bob", ""},
        ClassifyCase{"Bob^7 melted herself.", LineKind::SelfKill, 5, "Bob", ""},
        ClassifyCase{"Bob^7 should have used a smaller gun.", LineKind::SelfKill, 6, "Bob", ""},
        ClassifyCase{"Bob^7 cratered.", LineKind::SelfKill, 7, "Bob", ""},
        ClassifyCase{"Bob^7 does a back flip into the lava.", LineKind::SelfKill, 8, "Bob", ""},
        ClassifyCase{"Bob^7 was in the wrong place.", LineKind::SelfKill, 9, "Bob", ""},
        ClassifyCase{"Bob^7 killed himself.", LineKind::SelfKill, 10, "Bob", ""},
        ClassifyCase{"Bob^7 killed herself.", LineKind::SelfKill, 11, "Bob", ""}));

INSTANTIATE_TEST_SUITE_P(
    Positions, ClassifyLineTest,
    ::testing::Values(
        // Colour codes inside a name stay; only the "^7" before the message goes.
        ClassifyCase{"^1B^2ob^7 was railed by ^4Al^5ice^7", LineKind::KillOrCapture, 8, "^4Al^5ice",
                     "^1B^2ob"},
        // Nothing after the lead text: an empty killer.
        ClassifyCase{"Bob^7 was railed by ", LineKind::KillOrCapture, 8, "", "Bob"},
        // A message at the very start of the line leaves an empty name.
        ClassifyCase{" was railed by Alice^7", LineKind::KillOrCapture, 8, "Alice", ""},
        ClassifyCase{"B was railed by Alice^7", LineKind::KillOrCapture, 8, "Alice", ""},
        ClassifyCase{" cratered.", LineKind::SelfKill, 7, "", ""},
        ClassifyCase{"^7 captured the RED flag!", LineKind::KillOrCapture, 13, "", ""},
        // The two removed characters are taken by position, whatever they are.
        ClassifyCase{"Bobxx was railed by Alicexx", LineKind::KillOrCapture, 8, "Alice", "Bob"},
        // The tail is looked for anywhere; the killer is cut as if it ended the line.
        ClassifyCase{"Bob^7 ate Alice^7's grenade!", LineKind::KillOrCapture, 3, "Alice^", "Bob"},
        // A kill message wins over a suicide message in the same line.
        ClassifyCase{"Bob^7 cratered. was railed by Al^7", LineKind::KillOrCapture, 8, "Al",
                     "Bob^7 cratere"},
        // An " ate " line without either tail is nothing.
        ClassifyCase{"Bob^7 ate Alice^7's lunch", LineKind::None, -1, "", ""},
        ClassifyCase{"Bob^7: gg all", LineKind::None, -1, "", ""},
        ClassifyCase{"", LineKind::None, -1, "", ""},
        // A long line is one line; its names are taken whole here and cut where they are stored.
        ClassifyCase{LongName + "^7 was railed by " + LongName + "^7", LineKind::KillOrCapture, 8,
                     LongName, LongName}));

// ClassifyLine as the rules word it: each entry's texts looked for with a plain find, in table
// order, the names cut by position.
LineClass ByTheRules(std::string_view line) {
    auto first = [&](std::ptrdiff_t n) {
        return n <= 0 ? std::string() : std::string(line.substr(0, static_cast<std::size_t>(n)));
    };
    const auto length = static_cast<std::ptrdiff_t>(line.size());
    for (std::size_t i = 0; i < KillMessages.size(); ++i) {
        const std::size_t p = line.find(KillMessages[i].lead);
        if (p == std::string_view::npos) continue;
        if (!KillMessages[i].tail.empty() &&
            line.find(KillMessages[i].tail) == std::string_view::npos)
            continue;
        const auto at = static_cast<std::ptrdiff_t>(p) + 1; // positions count from 1
        const auto lead = static_cast<std::ptrdiff_t>(KillMessages[i].lead.size());
        const auto tail = static_cast<std::ptrdiff_t>(KillMessages[i].tail.size());
        std::string victim = first(at - 3);
        std::string killer;
        if (const std::ptrdiff_t n = length - at - lead - tail - 1; n > 0)
            killer = std::string(
                line.substr(static_cast<std::size_t>(at - 1 + lead), static_cast<std::size_t>(n)));
        if (i >= 12) killer = victim;
        return {LineKind::KillOrCapture, static_cast<int>(i), killer, victim};
    }
    for (std::size_t i = 0; i < SuicideMessages.size(); ++i) {
        const std::size_t q = line.find(SuicideMessages[i]);
        if (q != std::string_view::npos)
            return {LineKind::SelfKill,
                    static_cast<int>(i),
                    first(static_cast<std::ptrdiff_t>(q) - 2),
                    {}};
    }
    return {};
}

TEST(ClassifyLine, FindsWhatPlainFindsFindInLinesOfMessagePieces) {
    // Lines strung together from the messages' texts, pieces of them, names and odd bytes, so
    // that texts overlap, repeat, stand at either end and are cut short by the line's end.
    std::vector<std::string> pieces{"Bob", "^7", " ", "'", "'s", " was", " was ", "x", "", "\xE9"};
    for (const KillMessage& message : KillMessages) {
        pieces.emplace_back(message.lead);
        pieces.emplace_back(message.tail);
        pieces.emplace_back(message.lead.substr(0, message.lead.size() - 1));
    }
    for (std::string_view message : SuicideMessages) {
        pieces.emplace_back(message);
        pieces.emplace_back(message.substr(0, 7));
    }
    std::mt19937 random(3);
    for (int n = 0; n < 200000; ++n) {
        std::string line;
        for (int count = static_cast<int>(random() % 7); count > 0; --count)
            line += pieces[random() % pieces.size()];
        const LineClass got = ClassifyLine(line), expected = ByTheRules(line);
        ASSERT_EQ(got.kind, expected.kind) << '"' << line << '"';
        ASSERT_EQ(got.index, expected.index) << '"' << line << '"';
        ASSERT_EQ(got.first, expected.first) << '"' << line << '"';
        ASSERT_EQ(got.second, expected.second) << '"' << line << '"';
    }
}

} // namespace
} // namespace fragtally

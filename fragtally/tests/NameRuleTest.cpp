// SPDX-License-Identifier: GPL-3.0-or-later
// One player, several names: the aliases file and names taken by their plain letters, in the
// rule itself and in the store's totals, trends and names.
#include "fragtally/core/NameRule.h"

#include "LogFixtures.h"
#include "fragtally/core/ParseLogCommand.h"
#include "platform/testsupport/TestSupport.h"

#include <gtest/gtest.h>

namespace fragtally {
namespace {

using namespace fragtally::testing;
using testsupport::TempDir;
using testsupport::WriteFile;

NameRule Rule(std::string_view aliases, bool plain) {
    return NameRule::Parse(aliases, plain, "aliases").value();
}

TEST(NameRule, GroupsNamesByTheAliasesFileAndByPlainNames) {
    const std::string aliases = "^1Frag\tFragMaster\t^2F^3rag\r\n"
                                "\n"
                                "Ang el yss\t\tAngie\t\n"
                                "Solo\n";
    struct Case {
        std::string name;
        std::string exact, plain; // the player of the name, as each rule has it
    };
    const std::vector<Case> cases{
        {"^1Frag", "^1Frag", "^1Frag"},
        {"FragMaster", "^1Frag", "^1Frag"},
        {"^2F^3rag", "^1Frag", "^1Frag"},
        {"Frag", "Frag", "^1Frag"}, // its plain letters are those of an alias
        {"^4Frag^7Master", "^4Frag^7Master", "^1Frag"},
        {"Angie", "Ang el yss", "Ang el yss"},
        {"Solo", "Solo", "Solo"},
        {"^3Bob", "^3Bob", "Bob"},
        {"Bob", "Bob", "Bob"},
        {"^", "^", "^"},
        {"^9x^", "^9x^", "^9x^"}, // not a colour code
        {std::string(70, 'n'), std::string(63, 'n'), std::string(63, 'n')},
    };
    const NameRule exact = Rule(aliases, false), plain = Rule(aliases, true);
    for (const Case& c : cases) {
        EXPECT_EQ(exact.PlayerOf(c.name), c.exact) << c.name;
        EXPECT_EQ(plain.PlayerOf(c.name), c.plain) << c.name;
    }
    EXPECT_TRUE(NameRule().Exact());
    EXPECT_FALSE(Rule("", true).Exact());
    EXPECT_FALSE(exact.Exact());
    EXPECT_EQ(NameRule().PlayerOf("^1Bob"), "^1Bob");

    // The mark of the totals names the rule where names are not taken exactly.
    EXPECT_EQ(NameRule().MarkOf("^1Bob"), "^1Bob");
    EXPECT_NE(exact.MarkOf("^1Bob"), "^1Bob");
    EXPECT_NE(exact.MarkOf("^1Bob"), plain.MarkOf("^1Bob"));
    EXPECT_NE(exact.MarkOf("^1Bob"), Rule("Other\tAnother\n", false).MarkOf("^1Bob"));
}

TEST(NameRule, AFileThatCannotTellWhoIsWhoIsRefusedWithItsLine) {
    struct Case {
        std::string text;
        bool plain;
        std::string message;
    };
    const std::vector<Case> cases{
        {"A\tB\nC\tB\n", false, "aliases line 2: \"B\" counts already as A's (line 1)"},
        {"A\t^1B\nC\t^2B\n", true, "aliases line 2: \"^2B\" counts already as A's (line 1)"},
        {"A\tB\n\tC\n", false, "aliases line 2: it gives no name to show"},
    };
    for (const Case& c : cases) {
        platform::Result<NameRule> rule = NameRule::Parse(c.text, c.plain, "aliases");
        ASSERT_FALSE(rule) << c.text;
        EXPECT_EQ(rule.error(), c.message);
    }
    // The same player twice, or a name given twice to one player, is no contradiction.
    EXPECT_TRUE(NameRule::Parse("A\tB\nA\tC\tB\n", false, "aliases"));
    EXPECT_TRUE(NameRule::Parse("A\t^1B\nC\t^2B\n", false, "aliases"));
}

class NameRuleStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Game 1: ^1Bob rails Alice; game 2: Bob (no colour) rails ^1Bob, Bobby falls;
        // game 3: Alice alone captures.
        WriteFile(logs_ / "qconsole.log",
                  Log({std::string(GameStart), KillLine("Alice", 8, "^1Bob"),
                       std::string(GameStart), KillLine("^1Bob", 8, "Bob"), SuicideLine("Bobby", 7),
                       std::string(GameStart), CaptureLine("Alice", true)}));
        ASSERT_EQ(ParseLogCommand(store_, logs_.path().string(), "Alice").gamesStored, 3);
    }
    void Use(std::string_view aliases, bool plain) { store_.SetNameRule(Rule(aliases, plain)); }

    TempDir data_, logs_;
    GameStore store_{data_.path()};
};

TEST_F(NameRuleStoreTest, TotalsTrendsAndNamesCountEveryNameOfThePlayer) {
    // Exactly: three players of those names.
    EXPECT_EQ(store_.SumTotals("^1Bob").value().Kills[Railgun], 1);
    EXPECT_EQ(store_.Trends("^1Bob").value(), (std::vector<TrendPoint>{{1, 1, 0}, {2, 0, 1}}));
    EXPECT_EQ(store_.PlayerNames().value().size(), 4u);

    // By plain names ^1Bob and Bob are one; in game 2 he killed himself under another name.
    Use("", true);
    EXPECT_EQ(store_.SumTotals("Bob").value().Kills[Railgun], 2);
    EXPECT_EQ(store_.SumTotals("^1Bob").value().Kills[Railgun], 2);
    EXPECT_EQ(store_.Trends("^5B^6ob").value(), (std::vector<TrendPoint>{{1, 1, 0}, {2, 1, 1}}));
    std::vector<NameCount> names = store_.PlayerNames().value();
    ASSERT_EQ(names.size(), 3u);
    EXPECT_EQ(names[0], NameCount("Alice", 2));
    EXPECT_EQ(names[1], NameCount("^1Bob", 2)); // the spelling of most games
    EXPECT_EQ(names[2], NameCount("Bobby", 1));

    // An aliases line joins Bobby; the name shown is the line's.
    Use("Robert\tBob\tBobby\n", true);
    const Totals robert = store_.SumTotals("Bobby").value();
    EXPECT_EQ(robert.Kills[Railgun], 2);
    EXPECT_EQ(robert.Suicides[Fell], 1);
    EXPECT_EQ(store_.Trends("Robert").value(), (std::vector<TrendPoint>{{1, 1, 0}, {2, 1, 2}}));
    names = store_.PlayerNames().value();
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[1], NameCount("Robert", 2));
    EXPECT_EQ(store_.SumTotals("Alice").value().Kills[Captures], 1);
}

TEST_F(NameRuleStoreTest, APassAddsThePlayersFiguresUnderEveryNameAndTheMarkKnowsTheRule) {
    Use("Alice\tAl\n", false);
    WriteFile(logs_ / "qconsole.log",
              Log({std::string(GameStart), KillLine("Bob", 0, "Al"), KillLine("Bob", 0, "Alice")}));
    ASSERT_EQ(ParseLogCommand(store_, logs_.path().string(), "Alice").outcome, ParseOutcome::Read);
    EXPECT_EQ(store_.ReadTotals().value().Kills[Gauntlet], 2);
    EXPECT_TRUE(store_.TotalsHold("Alice").value());
    // The same totals.dat does not hold for the same name taken exactly.
    store_.SetNameRule({});
    EXPECT_FALSE(store_.TotalsHold("Alice").value());
    EXPECT_EQ(store_.LifetimeTotals("Alice").value().Kills[Gauntlet], 1);
}

} // namespace
} // namespace fragtally

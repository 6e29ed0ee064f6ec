// SPDX-License-Identifier: GPL-3.0-or-later
#include "fragtally/core/Tally.h"

#include <gtest/gtest.h>
#include <vector>

namespace fragtally {
namespace {

// Returns the names in walking order, which is what the tests of the sorting look at.
std::vector<std::string> Names(const PlayerIndex& index) {
    std::vector<std::string> names;
    ForEachPlayer(index, [&](const PlayerEntry& entry) { names.push_back(entry.Name); });
    return names;
}

// Row by row: the victim names and counts of each player, in walking order.
std::vector<std::vector<std::pair<std::string, int>>> Square(const PlayerIndex& index) {
    std::vector<std::vector<std::pair<std::string, int>>> rows;
    ForEachPlayer(index, [&](const PlayerEntry& entry) {
        // The row is begun before the victims are walked, so a player without any still gives an
        // empty row. Rows carry no player name; they line up with the result of Names.
        rows.emplace_back();
        ForEachVictim(entry, [&](const VictimEntry& victim) {
            rows.back().emplace_back(victim.Name, victim.Count);
        });
    });
    return rows;
}

TEST(CutName, KeepsWhatTheNameFieldHolds) {
    EXPECT_EQ(CutName(std::string(70, 'a')), std::string(63, 'a'));
    EXPECT_EQ(CutName(std::string(63, 'b')), std::string(63, 'b'));
    EXPECT_EQ(CutName("abc"), "abc");
    // The length is given because the string would otherwise end at the zero byte before CutName
    // saw it. The name stops there, as it would in a fixed field closed by a zero.
    EXPECT_EQ(CutName(std::string("ab\0cd", 5)), "ab");
}

TEST(CountKill, EachMessageCountsInItsCounter) {
    // Indexed by message number. Several messages may share a counter: 3 and 4 both count as
    // Grenades, 5 and 6 as Rockets, 12 and 13 as Captures.
    const std::array<Kill, 14> expected{Gauntlet, MachineGun, Shotgun,    Grenades, Grenades,
                                        Rockets,  Rockets,    Lightening, Railgun,  Plasma,
                                        BFG,      Telefrags,  Captures,   Captures};
    for (int message = 0; message < 14; ++message) {
        PlayerIndex index;
        if (message >= 12)
            CountKill(index, message, "Bob", "Bob");
        else
            CountKill(index, message, "Alice", "Bob");
        const PlayerEntry* killer = FindPlayer(index, message >= 12 ? "Bob" : "Alice");
        ASSERT_NE(killer, nullptr) << message;
        KillCounters counters{};
        counters[expected[static_cast<std::size_t>(message)]] = 1;
        // Comparing the whole set of counters also catches a kill that was counted in a second
        // place.
        EXPECT_EQ(killer->Kills, counters) << message;
        // Captures touch no victim index.
        EXPECT_EQ(killer->Victims == nullptr, message >= 12) << message;
        // The victim becomes a player too, even if he never kills anyone.
        EXPECT_NE(FindPlayer(index, "Bob"), nullptr);
    }
}

TEST(CountSuicide, EachMessageCountsInItsCounter) {
    const std::array<Suicide, 12> expected{
        GrenadeSuicide, GrenadeSuicide, RocketSuicide, RocketSuicide, PlasmaSuicide, PlasmaSuicide,
        BFGSuicide,     Fell,           Lava,          Fog,           SelfSuicide,   SelfSuicide};
    for (int message = 0; message < 12; ++message) {
        PlayerIndex index;
        CountSuicide(index, message, "Bob");
        SuicideCounters counters{};
        counters[expected[static_cast<std::size_t>(message)]] = 1;
        EXPECT_EQ(FindPlayer(index, "Bob")->Suicides, counters) << message;
    }
    // One past the last message of each kind, 11 and 13. Such a number must count nothing and must
    // not add the players either, so the tree stays empty.
    PlayerIndex index;
    CountSuicide(index, 12, "Bob");
    CountKill(index, 14, "Bob", "Alice");
    EXPECT_EQ(index.Root, nullptr);
}

TEST(CompleteVictims, MakesAFullSquareInNameOrder) {
    PlayerIndex index;
    CountKill(index, 8, "B", "C");
    CountKill(index, 8, "A", "B");
    CountKill(index, 8, "A", "B");
    // The result is the number of players. C never killed anyone and has no victims until this
    // call, which gives him a row of zeros; A's two kills of B stay a 2.
    EXPECT_EQ(CompleteVictims(index), 3);
    EXPECT_EQ(Names(index), (std::vector<std::string>{"A", "B", "C"}));
    using Row = std::vector<std::pair<std::string, int>>;
    EXPECT_EQ(Square(index), (std::vector<Row>{{{"A", 0}, {"B", 2}, {"C", 0}},
                                               {{"A", 0}, {"B", 0}, {"C", 1}},
                                               {{"A", 0}, {"B", 0}, {"C", 0}}}));
}

TEST(CompleteVictims, SelfKillsOnlyDyingAndOnlyCapturing) {
    PlayerIndex index;
    // This counts as a Gauntlet kill, and in the square it stands on the diagonal, where Same
    // meets Same.
    CountKill(index, 0, "Same", "Same"); // killed himself with a kill message
    CountKill(index, 3, "Same", "Victim");
    // A capture names no victim, so Flag gets his whole row from CompleteVictims, and his column
    // is 0 in every row.
    CountKill(index, 12, "Flag", "Flag");
    EXPECT_EQ(CompleteVictims(index), 3);
    const PlayerEntry* same = FindPlayer(index, "Same");
    EXPECT_EQ(same->Kills[Gauntlet], 1);
    EXPECT_EQ(same->Kills[Grenades], 1);
    const PlayerEntry* victim = FindPlayer(index, "Victim");
    EXPECT_EQ(victim->Kills, KillCounters{});
    EXPECT_EQ(victim->Suicides, SuicideCounters{});
    const PlayerEntry* flag = FindPlayer(index, "Flag");
    EXPECT_EQ(flag->Kills[Captures], 1);
    using Row = std::vector<std::pair<std::string, int>>;
    EXPECT_EQ(Square(index), (std::vector<Row>{{{"Flag", 0}, {"Same", 0}, {"Victim", 0}},
                                               {{"Flag", 0}, {"Same", 1}, {"Victim", 1}},
                                               {{"Flag", 0}, {"Same", 0}, {"Victim", 0}}}));
}

TEST(PlayerIndex, OrdersNamesByteByByte) {
    PlayerIndex index;
    for (std::string_view name : {"bob", "Bob", "", "^1Bob", "Bobby", "\xE9t\xE9", "B"})
        AddPlayer(index, name);
    // A second time: the name must keep its one entry. The caret, 5E, lies between the capitals
    // and the small letters, so "^1Bob" belongs after "Bobby" and before "bob".
    AddPlayer(index, "Bob");
    // Unsigned bytes: 0xE9 sorts after every ASCII letter; a prefix sorts first.
    EXPECT_EQ(Names(index),
              (std::vector<std::string>{"", "B", "Bob", "Bobby", "^1Bob", "bob", "\xE9t\xE9"}));
}

TEST(PlayerIndex, LongNamesAreCutTheSameWayWhereverTheyMeet) {
    // The two differ only from the 64th byte on. Cut to 63 they are the same name, so the kill
    // below becomes a self-kill of one player, and his suicide joins the same entry.
    const std::string longName(64, 'x');
    const std::string otherLong = std::string(63, 'x') + "y";
    PlayerIndex index;
    CountKill(index, 8, longName, otherLong);
    CountSuicide(index, 7, otherLong);
    EXPECT_EQ(CompleteVictims(index), 1);
    const PlayerEntry* entry = FindPlayer(index, std::string(63, 'x'));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->Name.size(), 63u);
    EXPECT_EQ(entry->Kills[Railgun], 1);
    EXPECT_EQ(entry->Suicides[Fell], 1);
    EXPECT_EQ(entry->Victims->Count, 1);
}

TEST(FreeIndex, EmptiesEvenADegenerateTree) {
    // A loaded game is one long chain of Higher links; freeing must not recurse down it.
    PlayerIndex index;
    // Points at the empty link at the chain's end, so each new entry is hung on without walking
    // the tree. Left to the default destructors, a million entries would nest a million calls and
    // could exhaust the stack.
    std::unique_ptr<PlayerEntry>* link = &index.Root;
    for (int i = 0; i < 1000000; ++i) {
        *link = std::make_unique<PlayerEntry>();
        (*link)->Victims = std::make_unique<VictimEntry>();
        link = &(*link)->Higher;
    }
    FreeIndex(index);
    EXPECT_EQ(index.Root, nullptr);
    // A freed index must be usable again, as if new.
    AddPlayer(index, "again");
    EXPECT_EQ(Names(index), std::vector<std::string>{"again"});
}

} // namespace
} // namespace fragtally

// SPDX-License-Identifier: GPL-3.0-or-later
#include "fragtally/core/GameTally.h"

#include <gtest/gtest.h>

namespace fragtally {
namespace {

// Feeds counted sections to a GameTally and checks that the end of a game with players hands the
// index and its player count to the callback, then leaves the index empty for the next game.
TEST(GameTally, StoresEachGameWithPlayersAndFreesIt) {
    std::vector<int> stored;
    GameTally tally([&](const PlayerIndex& index, int players) {
        int walked = 0;
        ForEachPlayer(index, [&](const PlayerEntry&) { ++walked; });
        EXPECT_EQ(walked, players);
        stored.push_back(players);
        return platform::Status();
    });
    SectionCounter sections;
    sections.CountKill(8, "Alice", "Bob");
    sections.CountSuicide(7, "Carl");
    tally.OnSection(sections.Section(0));
    ASSERT_TRUE(tally.OnGameEnd());
    EXPECT_EQ(tally.Index().Root, nullptr);
    ASSERT_TRUE(tally.OnGameEnd()); // an empty game is not handed on
    // A new section keeps the first game's counts out of the second, leaving Dan, killer and
    // victim at once, as its one player.
    sections.Begin();
    sections.CountKill(12, "Dan", "Dan");
    tally.OnSection(sections.Section(1));
    ASSERT_TRUE(tally.OnGameEnd());
    EXPECT_EQ(stored, (std::vector<int>{3, 1}));
}

} // namespace
} // namespace fragtally

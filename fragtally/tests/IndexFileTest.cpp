// SPDX-License-Identifier: GPL-3.0-or-later
#include "fragtally/core/IndexFile.h"

#include "RecordFixtures.h"
#include "fragtally/core/GameStore.h"
#include "platform/testsupport/TestSupport.h"

#include <gtest/gtest.h>

namespace fragtally {
namespace {

namespace fs = std::filesystem;
using namespace fragtally::testing;
using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;

// Checks that a store leaves games.dat.index beside a games.dat of IndexFrom games, and that later
// stores answer rightly with it there. The second store counts, loads and sums, then appends a
// game, which makes the index stale. Fresh stores must still find the right count and newest game
// with a stale or broken index in place.
TEST(IndexFile, ABigGamesDatLeavesItsRecordPositionsForTheNextStart) {
    TempDir dir;
    std::string games = LE(IndexFrom);
    for (int g = 0; g < IndexFrom; ++g)
        games += GameRecord(g % 2 ? std::vector<std::string>{"A", "B"}
                                  : std::vector<std::string>{"A", "B", "C"});
    WriteFile(dir / "games.dat", games);
    {
        GameStore first(dir.path());
        ASSERT_EQ(first.CountGames().value(), IndexFrom);
    }
    ASSERT_TRUE(fs::exists(dir / "games.dat.index"));
    GameStore next(dir.path());
    EXPECT_EQ(next.CountGames().value(), IndexFrom);
    auto newest = next.LoadGame(IndexFrom);
    ASSERT_TRUE(newest && *newest);
    EXPECT_EQ((*newest)->Root->Higher->Name, "B");
    // C appears in the even rounds, third in the record and so with 3 gauntlet kills; the expected
    // sum relies on IndexFrom being even.
    EXPECT_EQ(next.SumTotals("C").value().Kills[Gauntlet], 3 * (IndexFrom / 2));

    // Once games.dat has changed, the index no longer counts; a damaged index never does.
    PlayerIndex index = RailgunGame();
    ASSERT_TRUE(next.AppendGame(index, CompleteVictims(index)));
    // The empty string leaves the index file as it is. The second text is read before the loop
    // starts, so it brings back the index as it stood before the fresh stores ran.
    for (const std::string& damaged :
         {std::string(), ReadFile(dir / "games.dat.index"),
          std::string("fragtally index\n") + std::string(60, '\xFF')}) {
        if (!damaged.empty()) WriteFile(dir / "games.dat.index", damaged);
        GameStore fresh(dir.path());
        EXPECT_EQ(fresh.CountGames().value(), IndexFrom + 1);
        EXPECT_EQ(fresh.LoadGame(IndexFrom + 1).value()->Root->Name, "A");
        EXPECT_FALSE(fresh.Damage());
    }
}

} // namespace
} // namespace fragtally

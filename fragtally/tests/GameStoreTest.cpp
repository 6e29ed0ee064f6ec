// SPDX-License-Identifier: GPL-3.0-or-later
#include "fragtally/core/GameStore.h"

#include "RecordFixtures.h"
#include "fragtally/core/Repair.h"
#include "platform/testsupport/TestSupport.h"

#include <fstream>
#include <gtest/gtest.h>

namespace fragtally {
namespace {

namespace fs = std::filesystem;
using namespace fragtally::testing;
using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;

// Checks, often byte for byte, the store that keeps games in games.dat and one player's sums in
// totals.dat. Games go in singly or in a pass and come back by number through LoadGame; an index
// needs CompleteVictims before AppendGame, which also takes the player count it returns. The store
// remembers its last scan of games.dat and must notice when the file changes, so several tests
// write the file behind its back. Others feed it damaged files, repair them, or make writes fail.
// In the fixture dir_ must stand before store_, which takes its path.
class GameStoreTest : public ::testing::Test {
protected:
    fs::path Games() const { return dir_ / "games.dat"; }
    fs::path TotalsFile() const { return dir_ / "totals.dat"; }

    TempDir dir_;
    GameStore store_{dir_.path()};
};

// Counting is enough to create both files. The 76 bytes are 19 counters of 4 bytes, and asking for
// a game that does not exist gives an empty result, not an error.
TEST_F(GameStoreTest, NewFilesAreAZeroCountAnd76ZeroBytes) {
    auto count = store_.CountGames();
    ASSERT_TRUE(count) << count.error();
    EXPECT_EQ(*count, 0);
    EXPECT_EQ(ReadFile(Games()), std::string(4, '\0'));
    EXPECT_EQ(ReadFile(TotalsFile()), std::string(76, '\0'));
    EXPECT_FALSE(store_.LoadGame(1).value());
    EXPECT_FALSE(store_.Damage());
}

TEST_F(GameStoreTest, OneRailgunKillIsThe304ByteExample) {
    PlayerIndex index = RailgunGame();
    // CompleteVictims gives each player a count for each player, zeros included, and returns how
    // many players there are; without it B, who killed nobody, would have no {0, 0} to store.
    ASSERT_EQ(CompleteVictims(index), 2);
    ASSERT_TRUE(store_.AppendGame(index, 2));
    KillCounters railgun{};
    railgun[Railgun] = 1;
    // The size is 4 bytes for the game count, 4 for the player count and 2 players of 148 each: a
    // 64-byte name, 76 bytes of counters and 2 victim counts of 4.
    const std::string expected =
        LE(1) + LE(2) + PlayerRecord("A", railgun, {}, {0, 1}) + PlayerRecord("B", {}, {}, {0, 0});
    ASSERT_EQ(expected.size(), 304u);
    EXPECT_EQ(ReadFile(Games()), expected);
}

TEST_F(GameStoreTest, LoadGameReadsWhatAnotherProgramWrote) {
    // Bytes after a name's NUL need not be zero in a file another program wrote.
    std::string second = GameRecord({"Alice", "Bob", "Carl"});
    second.replace(4 + 148 + 12 + 2, 3, "xyz"); // in Alice's field, after her NUL
    WriteFile(Games(), LE(3) + GameRecord({"Solo"}) + second + GameRecord({"P", "Q"}));

    ASSERT_EQ(store_.CountGames().value(), 3);
    EXPECT_FALSE(store_.LoadGame(0).value());
    EXPECT_FALSE(store_.LoadGame(4).value());
    auto game = store_.LoadGame(2);
    ASSERT_TRUE(game && *game);
    std::vector<std::string> names;
    std::vector<std::vector<int>> square;
    ForEachPlayer(**game, [&](const PlayerEntry& entry) {
        names.push_back(entry.Name);
        EXPECT_EQ(entry.Suicides[Fell], 1);
        square.emplace_back();
        ForEachVictim(entry, [&](const VictimEntry& v) { square.back().push_back(v.Count); });
    });
    EXPECT_EQ(names, (std::vector<std::string>{"Alice", "Bob", "Carl"}));
    EXPECT_EQ(square, (std::vector<std::vector<int>>{{0, 0, 0}, {1, 1, 1}, {2, 2, 2}}));
    auto newest = store_.LoadGame(3);
    ASSERT_TRUE(newest && *newest);
    EXPECT_EQ((*newest)->Root->Higher->Name, "Q");
    EXPECT_EQ((*newest)->Root->Higher->Kills[Gauntlet], 2);
}

TEST_F(GameStoreTest, RebuildTotalsSumsTheExactNameOnly) {
    WriteFile(Games(), LE(4) + GameRecord({"Player", "player"}) + GameRecord({"^1Player", "x"}) +
                           GameRecord({"a", "b", "Player"}) + GameRecord({"Nobody"}));
    // GameRecord gives the player at position n, from 1, n gauntlet kills and one fall. Player
    // stands first in game 1 and third in game 3, hence 1 + 3 kills and 2 falls; player and
    // ^1Player are other names.
    ASSERT_TRUE(store_.RebuildTotals("Player"));
    KillCounters kills{};
    kills[Gauntlet] = 1 + 3;
    SuicideCounters suicides{};
    suicides[Fell] = 2;
    std::string expected;
    for (auto k : kills)
        expected += LE(k);
    for (auto s : suicides)
        expected += LE(s);
    EXPECT_EQ(ReadFile(TotalsFile()), expected);
    auto totals = store_.ReadTotals();
    EXPECT_EQ(totals->Kills, kills);
    EXPECT_EQ(totals->Suicides, suicides);

    // A name found in no game writes zeros over the earlier sums instead of leaving them.
    ASSERT_TRUE(store_.RebuildTotals("Absent"));
    EXPECT_EQ(ReadFile(TotalsFile()), std::string(76, '\0'));
    // A name is looked for as it would be stored: nothing from a NUL on.
    EXPECT_EQ(store_.SumTotals(std::string("Player\0ignored", 14)).value().Kills[Gauntlet], 4);
}

TEST_F(GameStoreTest, AppendedGamesRoundTrip) {
    for (int game = 0; game < 3; ++game) {
        PlayerIndex index;
        CountKill(index, 5, "Killer", "Victim" + std::to_string(game));
        CountSuicide(index, 8, "Killer");
        int players = CompleteVictims(index);
        ASSERT_TRUE(store_.AppendGame(index, players));
    }
    GameStore other(dir_.path()); // a second copy of the program sees the same games
    EXPECT_EQ(other.CountGames().value(), 3);
    auto game = other.LoadGame(3);
    ASSERT_TRUE(game && *game);
    // The root is the first player of the record. Its victims hold Killer itself with 0 and then
    // Victim2 with 1, because CompleteVictims filled in the missing pair.
    const PlayerEntry& killer = *(*game)->Root;
    EXPECT_EQ(killer.Name, "Killer");
    EXPECT_EQ(killer.Kills[Rockets], 1);
    EXPECT_EQ(killer.Suicides[Lava], 1);
    EXPECT_EQ(killer.Victims->Count, 0);
    EXPECT_EQ(killer.Victims->Higher->Count, 1);
    EXPECT_EQ(killer.Higher->Name, "Victim2");
    EXPECT_EQ(other.SumTotals("Killer").value().Kills[Rockets], 3);
}

TEST_F(GameStoreTest, TheIndexFollowsChangesByAnotherProgram) {
    WriteFile(Games(), LE(2) + GameRecord({"A"}) + GameRecord({"B"}));
    ASSERT_EQ(store_.CountGames().value(), 2);
    GameStore other(dir_.path());
    PlayerIndex index = RailgunGame();
    ASSERT_TRUE(other.AppendGame(index, CompleteVictims(index)));
    EXPECT_EQ(store_.CountGames().value(), 3);
    EXPECT_EQ(store_.LoadGame(3).value()->Root->Name, "A");

    // Now the whole file is replaced by a shorter one: positions kept from the earlier scan would
    // point at the wrong bytes. The root is Z, the first record, though Y sorts before it.
    WriteFile(Games(), LE(1) + GameRecord({"Z", "Y"}));
    EXPECT_EQ(store_.CountGames().value(), 1);
    EXPECT_EQ(store_.LoadGame(1).value()->Root->Name, "Z");
    EXPECT_FALSE(store_.LoadGame(2).value());
}

TEST_F(GameStoreTest, AnInterruptedPassLeavesOnlyUnusedBytes) {
    // A pass killed after writing part of a record, before the count took it in.
    const std::string whole = LE(1) + GameRecord({"A", "B"});
    WriteFile(Games(), whole + std::string(100, '\x7F'));
    ASSERT_EQ(store_.CountGames().value(), 1);
    EXPECT_FALSE(store_.Damage());
    PlayerIndex index = RailgunGame();
    // The new record starts right after the last counted game. Its 300 bytes cover the 100 stray
    // ones, so none of them show in the expected file.
    ASSERT_TRUE(store_.AppendGame(index, CompleteVictims(index)));
    KillCounters railgun{};
    railgun[Railgun] = 1;
    EXPECT_EQ(ReadFile(Games()), LE(2) + GameRecord({"A", "B"}) + LE(2) +
                                     PlayerRecord("A", railgun, {}, {0, 1}) +
                                     PlayerRecord("B", {}, {}, {0, 0}));
}

// A pass runs from BeginPass through the appends to FlushPass and then CommitPass, and its games
// keep the order in which they were added.
TEST_F(GameStoreTest, APassTakesRecordsLaidOutAlreadyBetweenItsGames) {
    ASSERT_TRUE(store_.EnsureDataFiles());
    ASSERT_TRUE(store_.BeginPass());
    PlayerIndex first = RailgunGame();
    ASSERT_TRUE(store_.AppendGame(first, CompleteVictims(first)));
    const std::string laid = GameRecord({"C"}) + GameRecord({"D", "E"});
    std::string records = laid;
    // Player counts that do not give the records' size are refused.
    EXPECT_FALSE(store_.AppendRecords(records, std::vector<std::int32_t>{1, 3}));
    // The two records are 148 and 300 bytes. Counts of 1 and 2 give just that, while 1 and 3 would
    // need 148 + 460; the refused call adds nothing, as the file compared below shows.
    ASSERT_TRUE(store_.AppendRecords(records, std::vector<std::int32_t>{1, 2}));
    PlayerIndex last = RailgunGame();
    ASSERT_TRUE(store_.AppendGame(last, CompleteVictims(last)));
    EXPECT_EQ(store_.PassGames(), 4);
    ASSERT_TRUE(store_.FlushPass());
    ASSERT_TRUE(store_.CommitPass());
    KillCounters railgun{};
    railgun[Railgun] = 1;
    const std::string railed =
        LE(2) + PlayerRecord("A", railgun, {}, {0, 1}) + PlayerRecord("B", {}, {}, {0, 0});
    EXPECT_EQ(ReadFile(Games()), LE(4) + railed + laid + railed);
    EXPECT_EQ(GameStore(dir_.path()).LoadGame(3).value()->Root->Higher->Name, "E");
}

// One games.dat with what a store must read from it, say about it and save from it. The label in
// what also becomes the test's name, so it must be unique and free of spaces.
struct DamageCase {
    const char* what;
    std::string file;
    std::int32_t whole;  // read before the damage
    std::string message; // after "<path> is damaged: "
    std::int32_t kept;   // by a repair, which finds the whole records after the damage too
};

void PrintTo(const DamageCase& c, std::ostream* out) {
    *out << c.what;
}

class DamagedGamesTest : public ::testing::TestWithParam<DamageCase> {};

// The second player starts after the 4-byte player count and the first player's 148 bytes. Filling
// the 64-byte name field leaves it no NUL, while the record keeps its length, so the record behind
// it can still be found.
std::string NoNul() {
    std::string record = GameRecord({"A", "B"});
    record.replace(4 + 148, 64, std::string(64, 'n'));
    return record;
}

TEST_P(DamagedGamesTest, OnlyWholeGamesAreRead) {
    const DamageCase& c = GetParam();
    TempDir dir;
    WriteFile(dir / "games.dat", c.file);
    GameStore store(dir.path());
    const std::string before = c.file;

    ASSERT_TRUE(store.RebuildTotals("A"));
    ASSERT_TRUE(store.Damage());
    EXPECT_EQ(*store.Damage(), (dir / "games.dat").string() + " is damaged: " + c.message);
    EXPECT_EQ(store.CountGames().value(), c.whole);
    // Game 1 is whole in every case that has one; its player "A" has one gauntlet kill.
    EXPECT_EQ(store.ReadTotals().value().Kills[Gauntlet], c.whole >= 1 ? 1 : 0);
    // With no whole game this asks for game 0, which is empty as well, so one line serves both
    // kinds of case.
    EXPECT_EQ(store.LoadGame(c.whole).value().has_value(), c.whole >= 1);
    EXPECT_FALSE(store.LoadGame(c.whole + 1).value());

    PlayerIndex index = RailgunGame();
    auto appended = store.AppendGame(index, CompleteVictims(index));
    EXPECT_FALSE(appended);
    EXPECT_EQ(appended.error(), *store.Damage());
    EXPECT_EQ(ReadFile(dir / "games.dat"), before);
}

TEST_P(DamagedGamesTest, RepairKeepsTheDamagedFileAndGoesOnWithTheWholeGames) {
    const DamageCase& c = GetParam();
    TempDir dir;
    WriteFile(dir / "games.dat", c.file);
    GameStore store(dir.path());

    // The damaged bytes are kept under a new name and games.dat goes on with the whole games. The
    // same store object must then work without the damage it had remembered.
    auto repaired = RepairGames(store);
    ASSERT_TRUE(repaired) << repaired.error();
    EXPECT_EQ(repaired->games, c.kept);
    EXPECT_EQ(repaired->kept, std::vector<std::string>{(dir / "games.dat.damaged").string()});
    EXPECT_EQ(ReadFile(dir / "games.dat.damaged"), c.file);
    EXPECT_FALSE(store.Damage());
    EXPECT_EQ(store.CountGames().value(), c.kept);

    PlayerIndex index = RailgunGame();
    ASSERT_TRUE(store.AppendGame(index, CompleteVictims(index)));
    GameStore fresh(dir.path());
    EXPECT_EQ(fresh.CountGames().value(), c.kept + 1);
    EXPECT_FALSE(fresh.Damage());
    EXPECT_TRUE(fresh.LoadGame(c.kept + 1).value().has_value());
}

// A record of n players takes 4 + n * (140 + 4n) bytes. RecordCutShort leaves 200 of the 300 that
// two players need, and the size for AbsurdPlayers is more than 64 bits can hold. Reading and
// repair differ in two cases: after NameWithoutNul the repair still finds the third game and keeps
// 2, and NegativeCount stops reading at none, yet its one record is whole and is kept. The two
// bytes of CountCutShort, 01 00, read as 1.
INSTANTIATE_TEST_SUITE_P(
    Files, DamagedGamesTest,
    ::testing::Values(
        DamageCase{"CountTooLarge", LE(3) + GameRecord({"A"}), 1,
                   "it says 3 games, but only game 1 can be read", 1},
        DamageCase{"RecordCutShort",
                   LE(2) + GameRecord({"A"}) + GameRecord({"A", "B"}).substr(0, 200), 1,
                   "it says 2 games, but only game 1 can be read", 1},
        DamageCase{"NoPlayers", LE(2) + GameRecord({"A"}) + LE(0) + std::string(300, '\0'), 1,
                   "it says 2 games, but only game 1 can be read", 1},
        DamageCase{"AbsurdPlayers", LE(2) + GameRecord({"A"}) + LE(0x7FFFFFFF) + "xyz", 1,
                   "it says 2 games, but only game 1 can be read", 1},
        DamageCase{"NegativePlayers", LE(2) + GameRecord({"A"}) + LE(-3), 1,
                   "it says 2 games, but only game 1 can be read", 1},
        DamageCase{"NameWithoutNul", LE(3) + GameRecord({"A"}) + NoNul() + GameRecord({"A"}), 1,
                   "it says 3 games, but only game 1 can be read", 2},
        DamageCase{"NegativeCount", LE(-1) + GameRecord({"A"}), 0,
                   "it says -1 games, but none can be read", 1},
        DamageCase{"CountCutShort", std::string("\x01\x00", 2), 0,
                   "it says 1 game, but none can be read", 0},
        DamageCase{"HugeCount", LE(0x7FFFFFFF), 0, "it says 2147483647 games, but none can be read",
                   0}),
    [](const ::testing::TestParamInfo<DamageCase>& param) { return param.param.what; });

TEST(ChangedUnderTheStore, RecordsAreReadNoFurtherThanTheScanFound) {
    SKIP_WITHOUT_POSIX("a file's time set back to the nanosecond (MinGW's library sets whole seconds)");
    TempDir dir;
    WriteFile(dir / "games.dat", LE(2) + GameRecord({"A"}) + GameRecord({"A", "B"}));
    GameStore store(dir.path());
    ASSERT_EQ(store.CountGames().value(), 2);
    // Another program changes game 2's player count in place, and the file looks unchanged.
    const auto modified = fs::last_write_time(dir / "games.dat");
    {
        std::fstream file(dir / "games.dat", std::ios::in | std::ios::out | std::ios::binary);
        // Skips the game count and the one-player record of 148 bytes, to land on the player count
        // of game 2.
        file.seekp(4 + 148);
        file.write(LE(0x7FFF).data(), 4);
    }
    // Size and time now match the last scan, so the record itself is what must give the change
    // away.
    fs::last_write_time(dir / "games.dat", modified);
    const std::string changed =
        "Cannot open file " + (dir / "games.dat").string() + ": it changed while it was read";
    auto game = store.LoadGame(2);
    ASSERT_FALSE(game);
    EXPECT_EQ(game.error(), changed);
    // The next look scans the file again and finds it damaged.
    EXPECT_EQ(store.CountGames().value(), 1);
    ASSERT_TRUE(store.Damage());
}

TEST(ShortFiles, TotalsReadAsFarAsTheyGo) {
    TempDir dir;
    // Ten bytes: two full counters and half of a third. The missing bytes count as zero, so the
    // half reads as 7 and the later counters as 0.
    WriteFile(dir / "totals.dat", LE(5) + LE(6) + std::string("\x07\x00", 2));
    GameStore store(dir.path());
    auto totals = store.ReadTotals();
    ASSERT_TRUE(totals);
    KillCounters kills{5, 6, 7};
    EXPECT_EQ(totals->Kills, kills);
    EXPECT_EQ(totals->Suicides, SuicideCounters{});

    // An empty file means no games and no damage, unlike the two-byte count among the damaged
    // cases.
    WriteFile(dir / "games.dat", "");
    EXPECT_EQ(store.CountGames().value(), 0);
    EXPECT_FALSE(store.Damage());
}

TEST(FailedWrites, ReachTheCallerNamingTheFile) {
    SKIP_WITHOUT_POSIX("a folder that refuses writes");
    TempDir dir;
    testsupport::MakeReadOnly(dir.path());
    GameStore store(dir.path());
    auto count = store.CountGames();
    ASSERT_FALSE(count);
    EXPECT_EQ(count.error(),
              "Cannot create file " + (dir / "games.dat").string() + ": Permission denied");
    EXPECT_FALSE(store.ReadTotals());
}

TEST(FailedWrites, ReadOnlyDataFiles) {
    SKIP_WITHOUT_POSIX("a folder that refuses writes");
    TempDir dir;
    GameStore store(dir.path());
    ASSERT_TRUE(store.EnsureDataFiles());
    testsupport::MakeReadOnly(dir / "games.dat");
    PlayerIndex index = RailgunGame();
    auto appended = store.AppendGame(index, CompleteVictims(index));
    ASSERT_FALSE(appended);
    EXPECT_EQ(appended.error(),
              "Cannot open file " + (dir / "games.dat").string() + ": Permission denied");
    EXPECT_EQ(ReadFile(dir / "games.dat"), std::string(4, '\0'));

    // totals.dat is there and still writable, yet the rebuild fails at creating a file, so it
    // depends on the folder's permission and not just on the file's.
    testsupport::MakeReadOnly(dir.path());
    auto rebuilt = store.RebuildTotals("A");
    ASSERT_FALSE(rebuilt);
    EXPECT_EQ(rebuilt.error(),
              "Cannot create file " + (dir / "totals.dat").string() + ": Permission denied");
}

TEST(FailedWrites, AFullDisk) {
    SKIP_WITHOUT_POSIX("/dev/full, a disk that is full");
    TempDir dir;
    // The device can be opened but refuses each write, so the link makes games.dat fail at the
    // first bytes the store writes.
    fs::create_symlink("/dev/full", dir / "games.dat");
    GameStore store(dir.path());
    PlayerIndex index = RailgunGame();
    auto appended = store.AppendGame(index, CompleteVictims(index));
    ASSERT_FALSE(appended);
    EXPECT_EQ(appended.error(),
              "Cannot create file " + (dir / "games.dat").string() + ": No space left on device");
}

} // namespace
} // namespace fragtally

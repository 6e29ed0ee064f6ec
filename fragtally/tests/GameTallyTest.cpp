#include "fragtally/core/GameTally.h"

#include "LogFixtures.h"
#include "platform/testsupport/TestSupport.h"

#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace fragtally {
namespace {

namespace fs = std::filesystem;
using namespace fragtally::testing;
using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;

TEST(GameTally, StoresEachGameWithPlayersAndFreesIt) {
    std::vector<int> stored;
    GameTally tally([&](const PlayerIndex& index, int players) {
        int walked = 0;
        ForEachPlayer(index, [&](const PlayerEntry&) { ++walked; });
        EXPECT_EQ(walked, players);
        stored.push_back(players);
        return platform::Status();
    });
    tally.OnKill(8, "Alice", "Bob");
    tally.OnSuicide(7, "Carl");
    ASSERT_TRUE(tally.OnGameEnd());
    EXPECT_EQ(tally.Index().Root, nullptr);
    ASSERT_TRUE(tally.OnGameEnd()); // an empty game is not handed on
    tally.OnKill(12, "Dan", "Dan");
    ASSERT_TRUE(tally.OnGameEnd());
    EXPECT_EQ(stored, (std::vector<int>{3, 1}));
    EXPECT_EQ(tally.StoredGames(), 2);
}

class ParseAndStoreTest : public ::testing::Test {
protected:
    void WriteLog(const std::string& log) { WriteFile(logs_ / "qconsole.log", log); }
    ParseResult Pass() { return ParseAndStore(store_, logs_.path().string()); }

    TempDir data_, logs_;
    GameStore store_{data_.path()};
};

TEST_F(ParseAndStoreTest, StoresTheGamesOfTheLog) {
    WriteLog(Log({"chatter", std::string(GameStart), KillLine("B", 8, "A"), std::string(GameStart),
                  std::string(GameStart), KillLine("C", 0, "A"), SuicideLine("C", 7),
                  CaptureLine("A", true)}));
    ParseResult result = Pass();
    ASSERT_EQ(result.outcome, ParseOutcome::Read) << result.message;
    EXPECT_EQ(result.gamesStored, 2);
    EXPECT_EQ(store_.CountGames().value(), 2);
    EXPECT_EQ(fs::file_size(data_ / "games.dat"), 304u + 4 + 2 * 148);
    auto game = store_.LoadGame(2);
    ASSERT_TRUE(game && *game);
    const PlayerEntry& a = *(*game)->Root;
    EXPECT_EQ(a.Name, "A");
    EXPECT_EQ(a.Kills[Gauntlet], 1);
    EXPECT_EQ(a.Kills[Captures], 1);
    EXPECT_EQ(a.Higher->Suicides[Fell], 1);
    EXPECT_EQ(a.Victims->Higher->Count, 1);

    // The log was archived: a second pass finds none and stores nothing more.
    EXPECT_EQ(Pass().outcome, ParseOutcome::NoLogFile);
    EXPECT_EQ(store_.CountGames().value(), 2);
}

TEST_F(ParseAndStoreTest, AFullDiskMidPassTakesBackTheWholePass) {
    WriteFile(data_ / "games.dat", std::string(4, '\0'));
    const std::string log = Log({std::string(GameStart), KillLine("B", 8, "A"),
                                 std::string(GameStart), KillLine("B", 8, "A")});
    WriteLog(log);
    // Room for the first game's 300 bytes but not the second's.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    ::getrlimit(RLIMIT_FSIZE, &old);
    rlimit limit = old;
    limit.rlim_cur = 500;
    ::setrlimit(RLIMIT_FSIZE, &limit);
    ParseResult result = Pass();
    ::setrlimit(RLIMIT_FSIZE, &old);

    EXPECT_EQ(result.outcome, ParseOutcome::Failed);
    EXPECT_EQ(result.message, "Cannot create file " + (data_ / "games.dat").string());
    EXPECT_EQ(ReadFile(data_ / "games.dat"), std::string(4, '\0'));
    EXPECT_EQ(ReadFile(logs_ / "qconsole.log"), log);
    EXPECT_FALSE(fs::exists(logs_ / "qconsole000.log"));

    // Once there is room, the same log is stored once.
    ASSERT_EQ(Pass().outcome, ParseOutcome::Read);
    EXPECT_EQ(store_.CountGames().value(), 2);
}

TEST_F(ParseAndStoreTest, ALogThatCannotBeArchivedStoresNothing) {
    ASSERT_TRUE(store_.EnsureDataFiles());
    WriteLog(Log({std::string(GameStart), KillLine("B", 8, "A")}));
    testsupport::MakeReadOnly(logs_.path());
    testsupport::MakeReadOnly(data_ / "games.dat");
    ParseResult result = Pass();
    EXPECT_EQ(result.outcome, ParseOutcome::Failed);
    // Only the reason: there was nothing to take back.
    EXPECT_EQ(result.message.rfind("Cannot rename file ", 0), 0u) << result.message;
    EXPECT_EQ(result.message.find("games.dat"), std::string::npos) << result.message;
    EXPECT_EQ(store_.CountGames().value(), 0);
}

TEST_F(ParseAndStoreTest, ADamagedFileIsRefusedBeforeTheLogIsTouched) {
    WriteFile(data_ / "games.dat", std::string("\x05\x00\x00\x00", 4));
    WriteLog(Log({std::string(GameStart), KillLine("B", 8, "A")}));
    ParseResult result = Pass();
    EXPECT_EQ(result.outcome, ParseOutcome::Failed);
    EXPECT_EQ(result.message, (data_ / "games.dat").string() +
                                  " is damaged: it says 5 games but holds 0 whole ones");
    EXPECT_TRUE(fs::exists(logs_ / "qconsole.log"));
    EXPECT_EQ(ReadFile(data_ / "games.dat"), std::string("\x05\x00\x00\x00", 4));
}

} // namespace
} // namespace fragtally

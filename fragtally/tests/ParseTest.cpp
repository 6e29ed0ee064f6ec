// SPDX-License-Identifier: GPL-3.0-or-later
#include "fragtally/core/Parse.h"

#include "LogFixtures.h"
#include "platform/Paths.h"
#include "platform/testsupport/TestSupport.h"

#include <gtest/gtest.h>

namespace fragtally {
namespace {

namespace fs = std::filesystem;
using namespace fragtally::testing;
using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;

// Feeds ParseLog logs written into a temporary folder and checks the games its sink recorded, the
// outcome and message, and what is left on disk. A pass that ends in Read is expected to have
// renamed the log to a numbered archive, while one that ends in Failed must leave it under its own
// name. A second pass in one test therefore needs the log written again, renamed back or left by a
// failure. The tests do not clear sink_ between passes, so an expected list covers the test up to
// that point. LogPath and NumberedName are checked directly, without the fixture.
class ParseLogTest : public ::testing::Test {
protected:
    std::string Folder() const { return dir_.path().string(); }
    fs::path LogFile() const { return dir_ / "qconsole.log"; }
    // Writes the log and reads it in one call. Tests that must change permissions or hold the file
    // between the two steps, or that pass a progress callback, call WriteFile and ParseLog
    // themselves.
    ParseResult Parse(const std::string& log) {
        WriteFile(LogFile(), log);
        return ParseLog(Folder(), sink_);
    }
    // Reads the log with every game handed over as sections, then with the whole games of each
    // chunk finished on the worker threads and handed over as a batch: each time the games must
    // be `plain`, those of a plain line-by-line pass.
    void ExpectThePlainPassesGames(const std::vector<std::vector<LineClass>>& plain) {
        for (const bool batched : {false, true}) {
            // A new sink for each round keeps the first round's games out of the second
            // comparison.
            RecordingSink sink;
            sink.batched = batched;
            // An ASSERT that fails here returns from this helper only, not from the test that
            // called it, so code added after such a call cannot count on the games having matched.
            ASSERT_EQ(ParseLog(Folder(), sink).outcome, ParseOutcome::Read);
            // The pass has just archived the log. Renaming it back gives the second round the same
            // bytes and frees number 000, which this line expects again next time.
            fs::rename(dir_ / "qconsole000.log", LogFile());
            // Equal sizes come first because the loop below indexes sink.games by the places of
            // `plain`.
            ASSERT_EQ(sink.games.size(), plain.size());
            for (std::size_t g = 0; g < plain.size(); ++g)
                ASSERT_EQ(sink.games[g], Game(plain[g]))
                    << "game " << g + 1 << ", batched " << batched;
        }
    }

    TempDir dir_;
    RecordingSink sink_;
};

TEST_F(ParseLogTest, NoLogFileTouchesNothing) {
    ParseResult result = ParseLog(Folder(), sink_);
    EXPECT_EQ(result.outcome, ParseOutcome::NoLogFile);
    EXPECT_TRUE(sink_.games.empty());
    EXPECT_TRUE(fs::is_empty(dir_.path()));
    // A folder that does not exist gives the same outcome as an empty one, not a failure.
    EXPECT_EQ(ParseLog((dir_ / "missing").string(), sink_).outcome, ParseOutcome::NoLogFile);
}

TEST_F(ParseLogTest, CutsTheLogIntoGames) {
    // Three lines open a game, so three games are expected. The line about "Dan finished R_Init"
    // holds the start marker too, but counts as Eve's kill with message 8. The flag capture is
    // recorded as message 12 with Dan as both killer and victim.
    const std::string log = Log({
        "Bob^7 was railed by Alice^7", // before the first game: ignored
        "------- R_Init: finished R_Init ---",
        "Bob^7 was railed by Alice^7\r", // the line end goes whole
        "Bob was railed by Alice",       // no "^7": ignored
        "Alice^7: hi",
        "Carl^7 cratered.\r",
        "finished R_Init",
        "finished R_Init",                           // an empty game
        "Dan finished R_Init^7 was railed by Eve^7", // classified, does not end the game
        "Dan^7 captured the BLUE flag!",
    });
    ParseResult result = Parse(log + "Eve^7 blew herself up."); // last line without a line end
    EXPECT_EQ(result.outcome, ParseOutcome::Read);
    EXPECT_EQ(sink_.games, (std::vector<std::string>{
                               Game({KillBy(8, "Alice", "Bob"), SuicideBy(7, "Carl")}), Game({}),
                               Game({KillBy(8, "Eve", "Dan finished R_Init"),
                                     KillBy(12, "Dan", "Dan"), SuicideBy(3, "Eve")})}));
    EXPECT_EQ(result.archivedAs, (dir_ / "qconsole000.log").string());
    EXPECT_FALSE(fs::exists(LogFile()));
    // Archiving keeps the bytes as they were, with the \r characters, the ignored lines and the
    // missing last line end.
    EXPECT_EQ(ReadFile(dir_ / "qconsole000.log"), log + "Eve^7 blew herself up.");
}

TEST_F(ParseLogTest, LogsWithoutAGame) {
    EXPECT_EQ(Parse(Log({"Bob^7 was railed by Alice^7", "no start here"})).outcome,
              ParseOutcome::Read);
    // A kill with no start before it belongs to no game, yet the log counts as read and is
    // archived.
    EXPECT_TRUE(sink_.games.empty());
    EXPECT_TRUE(fs::exists(dir_ / "qconsole000.log"));

    // The only start is the last line: one empty game.
    EXPECT_EQ(Parse(Log({"Bob^7 was railed by Alice^7", std::string(GameStart)})).outcome,
              ParseOutcome::Read);
    EXPECT_EQ(sink_.games, std::vector<std::string>{Game({})});
    // Number 000 still holds the first log of this test, so the second one gets 001.
    EXPECT_TRUE(fs::exists(dir_ / "qconsole001.log"));
}

TEST_F(ParseLogTest, LongLinesStayWhole) {
    const std::string name(700, 'v');
    // The marker sits 3000 characters into a line of 3000 + 15 + 3000 = 6015 and opens the second
    // game, which is why the kill with message 0 is expected apart from the one with message 8.
    const std::string filler(3000, '-');
    // If the 3000-character line were cut into pieces, one piece would start a game.
    Parse(Log({std::string(GameStart), KillLine(name, 8, "Alice"),
               filler + "finished R_Init" + filler, KillLine("Bob", 0, "Alice")}));
    EXPECT_EQ(sink_.games, (std::vector<std::string>{Game({KillBy(8, "Alice", name)}),
                                                     Game({KillBy(0, "Alice", "Bob")})}));
}

TEST_F(ParseLogTest, LinesAcrossBlocksAndOverlongLines) {
    std::vector<std::string> lines{std::string(GameStart)};
    // About 10 MB of lines, so that lines straddle the reader's blocks.
    for (int i = 0; i < 200000; ++i) {
        // The victim follows from i alone, cycling through Bob0 to Bob6, so the loop that builds
        // `expected` can repeat the same kills without reading the log.
        lines.push_back(KillLine("Bob" + std::to_string(i % 7), 8, "Alice"));
        lines.push_back("some chatter of the console that is not an obituary at all");
    }
    // A line of 3 MB is passed over whole: neither its start marker nor its kill counts.
    lines.push_back(std::string(3 << 20, 'x') + "finished R_Init" + KillLine("Zed", 8, "Zed"));
    // A kill after the overlong line shows that reading picks up at the next line and that the
    // game is still the same one: 200000 kills and this one make 200001.
    lines.push_back(KillLine("Last", 8, "Alice"));
    // The two start out different, so the final check that they are equal fails if the callback is
    // not called at all.
    std::uint64_t lastDone = 0, lastTotal = 1;
    int calls = 0;
    WriteFile(LogFile(), Log(lines));
    ParseResult result = ParseLog(Folder(), sink_, [&](std::uint64_t done, std::uint64_t total) {
        // Progress may repeat a value but must not go back.
        EXPECT_GE(done, lastDone);
        lastDone = done;
        lastTotal = total;
        ++calls;
    });
    ASSERT_EQ(result.outcome, ParseOutcome::Read);
    std::vector<LineClass> expected;
    for (int i = 0; i < 200000; ++i)
        expected.push_back(KillBy(8, "Alice", "Bob" + std::to_string(i % 7)));
    expected.push_back(KillBy(8, "Alice", "Last"));
    EXPECT_EQ(sink_.games, std::vector<std::string>{Game(expected)});
    EXPECT_EQ(lastDone, lastTotal);
    // More than two calls show that progress is told along the way, not just at the start and the
    // end.
    EXPECT_GT(calls, 2);
}

TEST_F(ParseLogTest, CountsTheTreesAPlainPassCountsLineByLine) {
    const std::string log = MixedLog(11, 6 << 20);
    WriteFile(LogFile(), log);
    // The expected games come from the very string that was written to the file, so both ways of
    // counting see identical bytes.
    const std::vector<std::vector<LineClass>> plain = PlainGames(log);
    // With few games the comparison would prove little, so more than 500 are required before it
    // starts.
    ASSERT_GT(plain.size(), 500u);
    ExpectThePlainPassesGames(plain);
}

// The same with two workers for six chunks: what a chunk's sections name must outlive the bytes
// its worker reads next.
TEST_F(ParseLogTest, FewerWorkersThanChunksCountTheSameTrees) {
    SKIP_WITHOUT_POSIX("a thread's cores, for fewer workers than chunks");
    const std::string log = MixedLog(12, 6 << 20);
    WriteFile(LogFile(), log);
    const std::vector<std::vector<LineClass>> plain = PlainGames(log);
    // A named local lasts until the test ends and so covers both passes of the helper; an unnamed
    // temporary would be gone before the call.
    const TwoCores cores;
    ExpectThePlainPassesGames(plain);
}

TEST(LogPath, JoinsTheFolderUnchangedAndFindsTheLogInAnyLetterCase) {
    const std::string sep(1, platform::Separator);
    // The separator is added even after a folder that ends in one: where it is '/', "/" gives
    // "//qconsole.log".
    EXPECT_EQ(LogPath("/"), "/" + sep + "qconsole.log");
    EXPECT_EQ(LogPath("/games/q3"), "/games/q3" + sep + "qconsole.log");
    // The number is padded to three digits, so 7 becomes 007, and 999 is the last that fits.
    EXPECT_EQ(NumberedName("/q3/qconsole.log", 7), "/q3/qconsole007.log");
    EXPECT_EQ(NumberedName("/q3/qconsole.log", 999), "/q3/qconsole999.log");
    TempDir dir;
    // The name on disk differs from the default in its capitals, and the path returned must spell
    // it as the disk does.
    WriteFile(dir / "QConsole.log", "");
    EXPECT_EQ(LogPath(dir.path().string()), (dir / "QConsole.log").string());
}

TEST_F(ParseLogTest, ALogCopiedFromWindowsInAnotherLetterCaseIsRead) {
    WriteFile(dir_ / "QConsole.LOG", Log({std::string(GameStart), KillLine("Bob", 8, "Alice")}));
    ParseResult result = ParseLog(Folder(), sink_);
    ASSERT_EQ(result.outcome, ParseOutcome::Read);
    EXPECT_EQ(sink_.games, std::vector<std::string>{Game({KillBy(8, "Alice", "Bob")})});
    // The archive keeps the capitals of "QConsole", while its ending is expected in lower case
    // although the log's was ".LOG".
    EXPECT_EQ(result.archivedAs, (dir_ / "QConsole000.log").string());
    EXPECT_FALSE(fs::exists(dir_ / "QConsole.LOG"));
}

TEST_F(ParseLogTest, ArchiveTakesTheLowestFreeNumber) {
    WriteFile(dir_ / "qconsole000.log", "old 0");
    WriteFile(dir_ / "qconsole001.log", "old 1");
    // 000 and 001 are taken, so the log goes to 002. Its text holds no game, which does not keep
    // it from being archived.
    EXPECT_EQ(Parse("new").archivedAs, (dir_ / "qconsole002.log").string());

    // Opens a gap below the highest number in use. The next log must fill 000 rather than go on to
    // 003, and the archives around it stay as they are.
    fs::remove(dir_ / "qconsole000.log");
    EXPECT_EQ(Parse("newer").archivedAs, (dir_ / "qconsole000.log").string());
    EXPECT_EQ(ReadFile(dir_ / "qconsole001.log"), "old 1");
    EXPECT_EQ(ReadFile(dir_ / "qconsole002.log"), "new");
}

TEST_F(ParseLogTest, ArchiveNeverReplacesAFile) {
    // Takes each of the thousand numbers from 000 to 999, so that no name is left for the archive.
    for (int n = 0; n <= 999; ++n)
        WriteFile(NumberedName(LogFile().string(), n), "kept");
    ParseResult result = Parse(Log({std::string(GameStart), KillLine("Bob", 8, "Alice")}));
    EXPECT_EQ(result.outcome, ParseOutcome::Failed);
    EXPECT_NE(result.message.find("all taken"), std::string::npos) << result.message;
    EXPECT_TRUE(fs::exists(LogFile()));
    EXPECT_EQ(ReadFile(dir_ / "qconsole999.log"), "kept");
}

TEST_F(ParseLogTest, ArchiveRefusedLeavesTheLog) {
    SKIP_WITHOUT_POSIX("a folder that refuses writes");
    WriteFile(LogFile(), Log({std::string(GameStart), KillLine("Bob", 8, "Alice")}));
    // The log has to be written before this, as the folder takes no new files afterwards. The log
    // itself can still be read, but renaming it needs write permission on the folder, so the pass
    // fails at the archive step.
    testsupport::MakeReadOnly(dir_.path());
    ParseResult result = ParseLog(Folder(), sink_);
    EXPECT_EQ(result.outcome, ParseOutcome::Failed);
    EXPECT_EQ(result.message, "Cannot rename file " + LogFile().string() + " to " +
                                  (dir_ / "qconsole000.log").string() + ": Permission denied");
    EXPECT_TRUE(fs::exists(LogFile()));
}

TEST_F(ParseLogTest, ALogThatCannotBeReadIsReportedAndLeftAlone) {
    SKIP_WITHOUT_POSIX("a file that cannot be read");
    fs::create_directory(LogFile()); // exists, but is no file to read
    ParseResult result = ParseLog(Folder(), sink_);
    EXPECT_EQ(result.outcome, ParseOutcome::Failed);
    EXPECT_EQ(result.message, "Cannot open file " + LogFile().string() + ": Is a directory");
    // The folder must go before a file of the same name can be written for the second half of the
    // test.
    fs::remove(LogFile());

    WriteFile(LogFile(), Log({std::string(GameStart), KillLine("Bob", 8, "Alice")}));
    testsupport::MakeUnreadable(LogFile());
    result = ParseLog(Folder(), sink_);
    EXPECT_EQ(result.outcome, ParseOutcome::Failed);
    EXPECT_EQ(result.message, "Cannot open file " + LogFile().string() + ": Permission denied");
    EXPECT_TRUE(sink_.games.empty());
    EXPECT_TRUE(fs::exists(LogFile()));
    EXPECT_FALSE(fs::exists(dir_ / "qconsole000.log"));
}

TEST_F(ParseLogTest, ARefusedGameLeavesTheLog) {
    // Places count from 0, so this refuses the second of three games. The sink still records the
    // game it refuses, hence Bob's and Carl's games below but not Dan's.
    sink_.refuseAt = 1;
    const std::string log =
        Log({std::string(GameStart), KillLine("Bob", 8, "Alice"), std::string(GameStart),
             KillLine("Carl", 8, "Alice"), std::string(GameStart), KillLine("Dan", 8, "Alice")});
    ParseResult result = Parse(log);
    EXPECT_EQ(result.outcome, ParseOutcome::Failed);
    EXPECT_EQ(result.message, "Cannot create file games.dat");
    // The pass stops at the refused game.
    EXPECT_EQ(sink_.games, (std::vector<std::string>{Game({KillBy(8, "Alice", "Bob")}),
                                                     Game({KillBy(8, "Alice", "Carl")})}));
    EXPECT_EQ(ReadFile(LogFile()), log);
    EXPECT_FALSE(fs::exists(dir_ / "qconsole000.log"));
}

TEST_F(ParseLogTest, ResultsThatCannotBeMadeDurableLeaveTheLog) {
    // The game itself is accepted here and the refusal comes when the log ends. The archive must
    // wait for that answer, or the log would be put away while its results could still be lost.
    sink_.refuseLogEnd = true;
    const std::string log = Log({std::string(GameStart), KillLine("Bob", 8, "Alice")});
    ParseResult result = Parse(log);
    EXPECT_EQ(result.outcome, ParseOutcome::Failed);
    EXPECT_EQ(result.message, "Cannot create file games.dat");
    EXPECT_EQ(sink_.games, std::vector<std::string>{Game({KillBy(8, "Alice", "Bob")})});
    // A refused end is not tried a second time.
    EXPECT_EQ(sink_.logEnds, 1);
    EXPECT_EQ(ReadFile(LogFile()), log);
    EXPECT_FALSE(fs::exists(dir_ / "qconsole000.log"));
}

TEST_F(ParseLogTest, ARefusedGameAtTheEndLeavesTheLogToo) {
    // No further start follows the only game, so it is the end of the log that completes it. A
    // refusal that late must still keep the log from being archived.
    sink_.refuseAt = 0;
    ParseResult result = Parse(Log({std::string(GameStart), KillLine("Bob", 8, "Alice")}));
    EXPECT_EQ(result.outcome, ParseOutcome::Failed);
    EXPECT_TRUE(fs::exists(LogFile()));
    EXPECT_FALSE(fs::exists(dir_ / "qconsole000.log"));
}

TEST_F(ParseLogTest, ALogTheGameStillWritesIsLeftToTheGame) {
    const std::string log = Log({std::string(GameStart), KillLine("Bob", 8, "Alice")});
    WriteFile(LogFile(), log);
    {
        // Lives only inside these braces, so the log is no longer held when the second pass runs
        // below.
        ChildWriter game(LogFile());
        ParseResult result = ParseLog(Folder(), sink_);
        EXPECT_EQ(result.outcome, ParseOutcome::Failed);
        EXPECT_EQ(result.message, LogFile().string() +
                                      " is held by another program, most likely the game that "
                                      "writes it: leave the game first, then parse the log.");
        // The hold is noticed before a game reaches the sink, so the later pass does not count the
        // same game twice.
        EXPECT_TRUE(sink_.games.empty());
    }
    EXPECT_EQ(ReadFile(LogFile()), log);
    EXPECT_FALSE(fs::exists(dir_ / "qconsole000.log"));
    // Once the game is left, the log is read.
    EXPECT_EQ(ParseLog(Folder(), sink_).outcome, ParseOutcome::Read);
    EXPECT_EQ(sink_.games, std::vector<std::string>{Game({KillBy(8, "Alice", "Bob")})});
}

} // namespace
} // namespace fragtally

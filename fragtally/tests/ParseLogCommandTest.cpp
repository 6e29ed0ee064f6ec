// SPDX-License-Identifier: GPL-3.0-or-later
#include "fragtally/core/ParseLogCommand.h"

#include "LogFixtures.h"
#include "RecordFixtures.h"
#include "fragtally/core/TotalsMark.h"
#include "platform/testsupport/TestSupport.h"

#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <thread>
#ifndef _WIN32
#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace fragtally {
namespace {

namespace fs = std::filesystem;
using namespace fragtally::testing;
using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;

// Runs whole passes over a log in a temporary folder and checks what they leave on disk: the
// stored games, the totals, the journal, the log's name and the message told. The tests put a log
// at qconsole.log, call ParseLogCommand, then look at the folders through a store or by reading
// the files. Those of interruption and refusal expect one of two ends: the pass counts in full and
// the log is archived, or nothing is stored and the log is not archived. data_ has to be declared
// before store_, which is built from its path.
class ParseLogCommandTest : public ::testing::Test {
protected:
    void WriteLog(const std::string& log) { WriteFile(logs_ / "qconsole.log", log); }
    ParseResult Pass() { return ParseLogCommand(store_, logs_.path().string(), "A"); }

    TempDir data_, logs_;
    GameStore store_{data_.path()};
};

// Games of up to 16 players, enough of them that the pass writes its records in several batches.
[[maybe_unused]] std::string ManyGames(int games) {
    std::vector<std::string> lines{"console chatter before the first game"};
    for (int g = 0; g < games; ++g) {
        lines.push_back(std::string(GameStart));
        // Twenty kills over sixteen players repeat a few: in game 1 the victims run P1 to P15, P0,
        // then P1 to P4, and messages 0 to 13 are followed by 0 to 5. So every game holds all 16
        // names.
        for (int k = 0; k < 20; ++k)
            lines.push_back(KillLine("P" + std::to_string((g + k) % 16), k % 14,
                                     "P" + std::to_string((g * 3 + k) % 16)));
    }
    return Log(lines);
}

// The folder's files: name and content. The mark of the totals names games.dat's file number
// and time, which differ from run to run; that it is there is what counts.
[[maybe_unused]] std::map<std::string, std::string> Contents(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        // The mark keeps its name with empty content, so a folder that lacks it still compares
        // unequal.
        files[name] = name == TotalsMarkFile ? "" : ReadFile(entry.path());
    }
    return files;
}

// Three starts make two stored games, because the middle one has no lines and takes no number:
// LoadGame(2) is the one after the third start.
TEST_F(ParseLogCommandTest, StoresTheGamesOfTheLog) {
    WriteLog(Log({"chatter", std::string(GameStart), KillLine("B", 8, "A"), std::string(GameStart),
                  std::string(GameStart), KillLine("C", 0, "A"), SuicideLine("C", 7),
                  CaptureLine("A", true)}));
    ParseResult result = Pass();
    ASSERT_EQ(result.outcome, ParseOutcome::Read) << result.message;
    EXPECT_EQ(result.gamesStored, 2);
    EXPECT_EQ(store_.CountGames().value(), 2);
    // Four bytes lead the file, then a game takes 4 and another 148 for each player: 4 + 300 up to
    // the end of the first game and 300 for the second, 604 in all.
    EXPECT_EQ(fs::file_size(data_ / "games.dat"), 304u + 4 + 2 * 148);
    auto game = store_.LoadGame(2);
    ASSERT_TRUE(game && *game);
    const PlayerEntry& a = *(*game)->Root;
    EXPECT_EQ(a.Name, "A");
    EXPECT_EQ(a.Kills[Gauntlet], 1);
    EXPECT_EQ(a.Kills[Captures], 1);
    EXPECT_EQ(a.Higher->Suicides[Fell], 1);
    EXPECT_EQ(a.Victims->Higher->Count, 1);
    // The totals of the configured player, over all games.
    EXPECT_EQ(store_.ReadTotals().value().Kills[Railgun], 1);
    EXPECT_EQ(store_.ReadTotals().value().Kills[Gauntlet], 1);

    // The log was archived: a second pass finds none and stores nothing more.
    EXPECT_EQ(Pass().outcome, ParseOutcome::NoLogFile);
    EXPECT_EQ(store_.CountGames().value(), 2);
    EXPECT_FALSE(fs::exists(store_.JournalPath()));
}

// Stores the same log twice, once by a pass and once game by game from PlainGames into a second
// folder, then compares the bytes of the files.
TEST_F(ParseLogCommandTest, StoresTheBytesThatGamesCountedLineByLineGive) {
    // Short games, most of them whole in one chunk of the reader and finished ahead on the
    // workers, then long ones that span chunks; the configured player plays in many.
    const std::string log = MixedLog(3, 5 << 20);
    WriteLog(log);
    ParseResult result = ParseLogCommand(store_, logs_.path().string(), "Bob");
    ASSERT_EQ(result.outcome, ParseOutcome::Read) << result.message;

    TempDir plain;
    GameStore reference(plain.path());
    std::int32_t stored = 0;
    for (const std::vector<LineClass>& game : PlainGames(log)) {
        PlayerIndex index = Counted(game);
        // Counted has completed the index already; this call is for the number of players, which
        // AppendGame needs. A game with none is passed over, as the pass is expected to do.
        if (const int players = CompleteVictims(index); players > 0) {
            ASSERT_TRUE(reference.AppendGame(index, players));
            ++stored;
        }
    }
    ASSERT_TRUE(reference.RebuildTotals("Bob"));
    ASSERT_GT(stored, 400);
    EXPECT_EQ(result.gamesStored, stored);
    // Compared inside EXPECT_TRUE, so that a mismatch does not print both files in full.
    EXPECT_TRUE(ReadFile(data_ / "games.dat") == ReadFile(plain / "games.dat"));
    EXPECT_EQ(ReadFile(data_ / "totals.dat"), ReadFile(plain / "totals.dat"));
    // Two files of zeros would agree as well, so this asks that Bob has figures at all.
    EXPECT_NE(ReadFile(data_ / "totals.dat"), std::string(76, '\0'));
}

// Runs the pass again and again, killing it one hook call later each time, until a run outlives
// its kill point. With five hook calls, runs 1 to 5 would die, and run 6 would exit normally and
// end the loop.
TEST_F(ParseLogCommandTest, APassKilledAnywhereIsFinishedOrUndoneAndCountsEveryGameOnce) {
    SKIP_WITHOUT_POSIX("fork, to kill a pass at each of its writes");
#ifndef _WIN32
    const std::string log = ManyGames(400);
    // What an uninterrupted pass leaves.
    WriteLog(log);
    ASSERT_EQ(Pass().outcome, ParseOutcome::Read);
    const std::map<std::string, std::string> data = Contents(data_.path());
    const std::map<std::string, std::string> logs = Contents(logs_.path());
    ASSERT_EQ(store_.CountGames().value(), 400);

    bool finished = false;
    for (int step = 1; !finished; ++step) {
        ASSERT_LT(step, 100);
        fs::remove_all(data_.path());
        fs::create_directories(data_.path());
        // The old archive goes too, so that this round's log can take the name qconsole000.log,
        // which `logs` expects.
        fs::remove(logs_ / "qconsole000.log");
        WriteLog(log);
        // The pass in a child process, killed at its step-th write as kill -9 would stop it.
        const pid_t child = ::fork();
        // The child leaves by the signal or by _exit, so it does not run on into the checks below,
        // which are the parent's.
        if (child == 0) {
            GameStore store(data_.path());
            int steps = 0;
            store.SetStepHook([&] {
                if (++steps == step) ::raise(SIGKILL);
            });
            ::_exit(ParseLogCommand(store, logs_.path().string(), "A").outcome == ParseOutcome::Read
                        ? 0
                        : 1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // False for a child ended by the signal, true for one that reached _exit.
        finished = WIFEXITED(status);
        if (finished) {
            ASSERT_EQ(WEXITSTATUS(status), 0);
        }

        // The next look at the folder finishes the pass or takes it back, and the lifetime totals
        // it shows are those of the games it counts, whatever totals.dat the kill left...
        GameStore next(data_.path());
        const std::int32_t seen = next.CountGames().value();
        EXPECT_TRUE(seen == 0 || seen == 400) << "step " << step << ": " << seen;
        const Totals shown = next.LifetimeTotals("A").value();
        EXPECT_EQ(EncodeTotals(shown), EncodeTotals(next.SumTotals("A").value()))
            << "step " << step;
        EXPECT_FALSE(fs::exists(next.JournalPath())) << "step " << step;
        // The log's name and the count have to agree: no games means the log is still to be read,
        // 400 means it is archived. Any other pairing would lose the games or count them twice.
        EXPECT_EQ(fs::exists(logs_ / "qconsole.log"), seen == 0) << "step " << step;
        // ... and another pass counts every game once.
        const ParseOutcome again = ParseLogCommand(next, logs_.path().string(), "A").outcome;
        EXPECT_EQ(again, seen == 0 ? ParseOutcome::Read : ParseOutcome::NoLogFile);
        // The kill may have left an older totals.dat behind, so it is rebuilt before the folders
        // are compared.
        if (again == ParseOutcome::NoLogFile) {
            ASSERT_TRUE(next.RebuildTotals("A"));
        }
        EXPECT_TRUE(Contents(data_.path()) == data) << "step " << step;
        EXPECT_TRUE(Contents(logs_.path()) == logs) << "step " << step;
    }
#endif
}

// Holds two children at a pipe and lets both go at once into one data folder, with a log folder
// each.
TEST_F(ParseLogCommandTest, TwoPassesStartedTogetherStoreBothLogsOnce) {
    SKIP_WITHOUT_POSIX("fork, for two passes at once");
#ifndef _WIN32
    TempDir otherLogs;
    WriteFile(otherLogs / "qconsole.log", ManyGames(150));
    WriteLog(ManyGames(200));
    int start[2];
    ASSERT_EQ(::pipe(start), 0);
    std::vector<pid_t> children;
    for (const std::string& folder : {logs_.path().string(), otherLogs.path().string()}) {
        const pid_t child = ::fork();
        // The child must close its own copy of the write end: read returns at end of file once no
        // process holds that end open, and a copy kept here would block it for good.
        if (child == 0) {
            ::close(start[1]);
            char byte;
            (void)!::read(start[0], &byte, 1); // both go when the pipe closes
            GameStore store(data_.path());
            ::_exit(static_cast<int>(ParseLogCommand(store, folder, "P1").outcome));
        }
        children.push_back(child);
    }
    ::close(start[0]);
    ::close(start[1]);
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), static_cast<int>(ParseOutcome::Read));
    }
    // 200 from one log and 150 from the other, whichever pass came first.
    EXPECT_EQ(store_.CountGames().value(), 350);
    EXPECT_FALSE(store_.Damage());
    EXPECT_TRUE(store_.SumTotals("P1"));
    EXPECT_FALSE(store_.Damage());
    EXPECT_TRUE(fs::exists(logs_ / "qconsole000.log"));
    EXPECT_TRUE(fs::exists(otherLogs / "qconsole000.log"));
#endif
}

TEST_F(ParseLogCommandTest, AFolderHeldByAnotherCopyIsLeftAlone) {
    WriteLog(Log({std::string(GameStart), KillLine("B", 8, "A")}));
    auto other = platform::FolderLock::Acquire(data_.path(), std::chrono::milliseconds(0));
    ASSERT_TRUE(other);
    // Given 50 ms to wait for the lock, which `other` holds to the end of the test.
    GameStore impatient(data_.path(), std::chrono::milliseconds(50));
    ParseResult result = ParseLogCommand(impatient, logs_.path().string(), "A");
    EXPECT_EQ(result.outcome, ParseOutcome::Busy);
    EXPECT_EQ(result.message, "Another fragtally is using the folder " + data_.path().string() +
                                  ": try again when it is done");
    EXPECT_TRUE(fs::exists(logs_ / "qconsole.log"));
    EXPECT_FALSE(fs::exists(data_ / "games.dat"));
}

TEST_F(ParseLogCommandTest, AFullDiskMidPassTakesBackTheWholePass) {
    SKIP_WITHOUT_POSIX("a limit on the size of files, for a disk that fills up");
    // A count of zero and no games: the state that the undone pass has to bring back byte for
    // byte.
    WriteFile(data_ / "games.dat", std::string(4, '\0'));
    const std::string log = Log({std::string(GameStart), KillLine("B", 8, "A"),
                                 std::string(GameStart), KillLine("B", 8, "A")});
    WriteLog(log);
    // Declared outside the block, so that the limit is gone before the checks and before the
    // second pass, which needs 604 bytes.
    ParseResult result;
    {
        // Room for the first game's 300 bytes but not the second's.
        testsupport::ScopedFileSizeLimit full(500);
        result = Pass();
    }
    EXPECT_EQ(result.outcome, ParseOutcome::Failed);
    EXPECT_EQ(result.message,
              "Cannot create file " + (data_ / "games.dat").string() + ": File too large");
    EXPECT_EQ(ReadFile(data_ / "games.dat"), std::string(4, '\0'));
    EXPECT_EQ(ReadFile(logs_ / "qconsole.log"), log);
    EXPECT_FALSE(fs::exists(logs_ / "qconsole000.log"));

    // Once there is room, the same log is stored once.
    ASSERT_EQ(Pass().outcome, ParseOutcome::Read);
    EXPECT_EQ(store_.CountGames().value(), 2);
}

TEST_F(ParseLogCommandTest, StoredGamesWhoseTotalsCannotBeWrittenAreSaidToBeStored) {
    ASSERT_TRUE(store_.EnsureDataFiles());
    testsupport::MakeReadOnly(data_ / "totals.dat");
    WriteLog(Log({std::string(GameStart), KillLine("B", 8, "A"), std::string(GameStart),
                  KillLine("A", 8, "B")}));
    ParseResult result = Pass();
    // The games are in and the log is archived by the time the totals fail, so the outcome is not
    // Failed, and the message gives both halves.
    EXPECT_EQ(result.outcome, ParseOutcome::TotalsFailed);
    EXPECT_EQ(result.gamesStored, 2);
    EXPECT_EQ(result.message, "Stored 2 games and archived the log as " +
                                  (logs_ / "qconsole000.log").string() + ". Cannot create file " +
                                  (data_ / "totals.dat").string() + ": Permission denied");
    EXPECT_EQ(store_.CountGames().value(), 2);
    EXPECT_FALSE(fs::exists(logs_ / "qconsole.log"));
}

TEST_F(ParseLogCommandTest, ALogThatCannotBeArchivedStoresNothing) {
    SKIP_WITHOUT_POSIX("a folder that refuses writes");
    ASSERT_TRUE(store_.EnsureDataFiles());
    WriteLog(Log({std::string(GameStart), KillLine("B", 8, "A")}));
    testsupport::MakeReadOnly(logs_.path());
    ParseResult result = Pass();
    EXPECT_EQ(result.outcome, ParseOutcome::Failed);
    // Looks at the start alone: rfind with position 0 can match nowhere else.
    EXPECT_EQ(result.message.rfind("Cannot rename file ", 0), 0u) << result.message;
    EXPECT_EQ(store_.CountGames().value(), 0);
    EXPECT_EQ(ReadFile(data_ / "games.dat"), std::string(4, '\0'));
    EXPECT_FALSE(fs::exists(store_.JournalPath()));
}

TEST_F(ParseLogCommandTest, AFolderThatWillNotFlushARenameIsToldWhateverThePassReached) {
    SKIP_WITHOUT_POSIX("a folder whose flush fails");
    ASSERT_TRUE(store_.EnsureDataFiles());
    const std::string log = Log({std::string(GameStart), KillLine("B", 8, "A")});
    // The text for an I/O error is taken from the library, since its wording varies by platform.
    const std::string reason = ": " + std::make_error_code(std::errc::io_error).message();
    {
        // The data folder: what the pass writes beside games.dat before the log is touched (its
        // journal) cannot be made to last, so the pass stores nothing.
        WriteLog(log);
        testsupport::ScopedFailingFolderFlush failing(data_.path());
        ParseResult result = Pass();
        EXPECT_EQ(result.outcome, ParseOutcome::Failed);
        // Checks both ends of the message; what follows "games.dat." in the file's name is left
        // open.
        EXPECT_TRUE(
            result.message.starts_with("Cannot create file " + (data_ / "games.dat.").string()) &&
            result.message.ends_with(reason))
            << result.message;
        EXPECT_EQ(store_.CountGames().value(), 0);
        EXPECT_TRUE(fs::exists(logs_ / "qconsole.log"));
    }
    {
        // The log's folder: the log has its new name, so its game is stored; but that name may
        // not last, and the pass says so instead of ending as though all were well.
        testsupport::ScopedFailingFolderFlush failing(logs_.path());
        // Reads the log that the first block left in place, so the two blocks must keep this
        // order.
        ParseResult result = Pass();
        EXPECT_EQ(result.outcome, ParseOutcome::Failed);
        EXPECT_EQ(result.message, "Stored 1 game and archived the log as " +
                                      (logs_ / "qconsole000.log").string() +
                                      ". Cannot rename file " + (logs_ / "qconsole.log").string() +
                                      " to " + (logs_ / "qconsole000.log").string() + reason);
        EXPECT_EQ(store_.CountGames().value(), 1);
        EXPECT_FALSE(fs::exists(logs_ / "qconsole.log"));
        EXPECT_FALSE(fs::exists(store_.JournalPath()));
    }
}

TEST_F(ParseLogCommandTest, ADamagedFileIsRefusedBeforeTheLogIsTouched) {
    // The length is given because the bytes after the first are NUL. They say five games, least
    // significant byte first, and no game follows.
    WriteFile(data_ / "games.dat", std::string("\x05\x00\x00\x00", 4));
    WriteLog(Log({std::string(GameStart), KillLine("B", 8, "A")}));
    ParseResult result = Pass();
    EXPECT_EQ(result.outcome, ParseOutcome::Damaged);
    EXPECT_EQ(result.message, (data_ / "games.dat").string() +
                                  " is damaged: it says 5 games, but none can be read");
    EXPECT_TRUE(fs::exists(logs_ / "qconsole.log"));
    EXPECT_EQ(ReadFile(data_ / "games.dat"), std::string("\x05\x00\x00\x00", 4));
}

TEST_F(ParseLogCommandTest, ALogThatIsNoFileIsToldAndNeverRead) {
    SKIP_WITHOUT_POSIX("named pipes and devices");
#ifndef _WIN32
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> make;
        std::string kind;
    };
    // Opening a pipe for reading waits for a writer, and none comes here; /dev/zero gives bytes
    // without end. A pass that tried to read either would not return.
    const std::vector<Case> cases{
        {"a named pipe", [](const fs::path& log) { ASSERT_EQ(::mkfifo(log.c_str(), 0644), 0); },
         "a named pipe"},
        {"a link to /dev/zero", [](const fs::path& log) { fs::create_symlink("/dev/zero", log); },
         "a character device"},
    };
    const fs::path log = logs_ / "qconsole.log";
    TempDir said;
    for (const Case& c : cases) {
        c.make(log);
        // The pass in a child process, so that one that blocks fails here instead of hanging.
        const pid_t child = ::fork();
        if (child == 0) {
            GameStore store(data_.path());
            ParseResult result = ParseLogCommand(store, logs_.path().string(), "A");
            WriteFile(said / "message", result.message);
            ::_exit(result.outcome == ParseOutcome::Failed ? 0 : 1);
        }
        int status = 0;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        // WNOHANG gives 0 while the child still runs, so this polls every 10 ms for up to 30 s. A
        // child past that is killed and reaped before FAIL leaves the test.
        while (::waitpid(child, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                ::kill(child, SIGKILL);
                ::waitpid(child, &status, 0);
                FAIL() << c.what << ": the pass did not end";
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ASSERT_TRUE(WIFEXITED(status)) << c.what;
        EXPECT_EQ(WEXITSTATUS(status), 0) << c.what;
        EXPECT_EQ(ReadFile(said / "message"),
                  "Cannot open file " + log.string() + ": it is " + c.kind +
                      ", not a log file: only a file the game wrote is read");
        // Nothing stored, the log left where it is, the folder free again.
        EXPECT_TRUE(store_.Hold()) << c.what;
        EXPECT_EQ(store_.CountGames().value(), 0);
        EXPECT_FALSE(fs::exists(logs_ / "qconsole000.log"));
        // Removes the link and not its target, and clears the name for the next case.
        fs::remove(log);
    }
#endif
}

} // namespace
} // namespace fragtally

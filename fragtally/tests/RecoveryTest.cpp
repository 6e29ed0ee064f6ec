// SPDX-License-Identifier: GPL-3.0-or-later
// A pass cut off is finished or undone by its journal only where games.dat and the log agree
// with it; a journal that does not is told by its name, and nothing changes.

#include "RecordFixtures.h"
#include "fragtally/core/CommandLine.h"
#include "fragtally/core/GameStore.h"
#include "fragtally/core/ParseLogCommand.h"
#include "fragtally/core/Repair.h"
#include "platform/testsupport/TestSupport.h"

#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <sstream>

namespace fragtally {
namespace {

namespace fs = std::filesystem;
using namespace fragtally::testing;
using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;

// Sets up the files of a pass that was cut off, writes a journal that fits them or has been
// altered, and opens a GameStore on the folder. Hold is where the journal is acted on: a fitting
// one leads to games.dat being cut back or its count raised, after which the journal is removed.
// The altered ones run as a table of cases, each comparing the folders before and after. The last
// test takes one such journal through the command line, up to its repair.
const std::string First = GameRecord({"A"});
const std::string Second = GameRecord({"A", "B"});

// Every file of the folders: name and content.
std::map<std::string, std::string> Contents(const std::vector<fs::path>& folders) {
    // Sorted by path, so two snapshots compare equal whatever order the folder lists its files in,
    // and an added or missing file shows as well as a changed one.
    std::map<std::string, std::string> files;
    for (const fs::path& folder : folders)
        for (const auto& entry : fs::directory_iterator(folder))
            files[entry.path().string()] = ReadFile(entry.path());
    return files;
}

// A pass that stored Second after First, cut off between its journal and the rename of its log:
// games.dat still counts one game, the log lies where it was read.
class RecoveryTest : public ::testing::Test {
public:
    RecoveryTest() {
        // The log has to exist before StampOf reads the device and file number that go into the
        // journal.
        WriteFile(Log(), "the log");
        WriteFile(data_ / "games.dat", LE(1) + First + Second);
        WriteFile(data_ / "totals.dat", std::string(76, '\0'));
        const platform::FileStamp log = platform::StampOf(Log()).value;
        // Each pair is a number of games and the offset where their records end. The 4 stands for
        // the count at the front of games.dat, so the state before the pass ends at 4 +
        // First.size().
        journal_ = {{1, 4 + First.size()},
                    {2, 4 + First.size() + Second.size()},
                    log.device,
                    log.inode,
                    Log().string(),
                    Archived().string()};
    }
    fs::path Log() const { return logs_ / "qconsole.log"; }
    fs::path Archived() const { return logs_ / "qconsole000.log"; }
    fs::path JournalPath() const { return data_ / "games.dat.journal"; }
    void WriteJournal() { WriteFile(JournalPath(), EncodeJournal(journal_)); }

    TempDir data_, logs_;
    Journal journal_;
};

TEST_F(RecoveryTest, APassWhoseLogIsInPlaceIsUndone) {
    WriteJournal();
    GameStore store(data_.path());
    ASSERT_TRUE(store.Hold());
    // Undoing cuts Second off the end; the count already said 1.
    EXPECT_EQ(ReadFile(data_ / "games.dat"), LE(1) + First);
    EXPECT_FALSE(fs::exists(JournalPath()));
}

TEST_F(RecoveryTest, APassWhoseLogWasArchivedIsFinished) {
    // The pass may have been cut off before or after it raised the count in games.dat. Both must
    // end at 2.
    for (const std::int32_t counted : {1, 2}) {
        // A rename keeps the file's device and number, so the log is still recognised by the stamp
        // the journal took from it.
        fs::rename(Log(), Archived());
        WriteFile(data_ / "games.dat", LE(counted) + First + Second);
        WriteJournal();
        GameStore store(data_.path());
        ASSERT_TRUE(store.Hold()) << counted;
        EXPECT_EQ(ReadFile(data_ / "games.dat"), LE(2) + First + Second) << counted;
        EXPECT_FALSE(fs::exists(JournalPath()));
        // Puts the log back where the next round's rename expects it.
        fs::rename(Archived(), Log());
    }
}

TEST_F(RecoveryTest, AJournalWhoseRemovalWillNotLastIsTold) {
    SKIP_WITHOUT_POSIX("a folder whose flush fails");
    WriteJournal();
    GameStore store(data_.path());
    // Declared after the journal is written and before Hold, so that the failure strikes only the
    // flushes of the recovery.
    testsupport::ScopedFailingFolderFlush failing(data_.path());
    FolderHold hold = store.Hold();
    EXPECT_FALSE(hold);
    EXPECT_EQ(hold.message, "Cannot remove file " + JournalPath().string() + ": " +
                                std::make_error_code(std::errc::io_error).message());
    // The pass is undone all the same: only the journal's going may not last.
    EXPECT_EQ(ReadFile(data_ / "games.dat"), LE(1) + First);
}

// One case of the table. `damage` runs first and may change the journal it is given, and `reason`
// is then asked with that changed journal, so a message can quote the paths of the running test.
struct DamagedJournal {
    const char* what;
    // Changes the journal or the files, and gives the journal's text.
    std::function<std::string(RecoveryTest&, Journal&)> damage;
    std::function<std::string(const Journal&)> reason; // after "<journal> is damaged: "
};

// GoogleTest finds this by its name and the argument's type and prints the case's name instead of
// the bytes of the struct.
void PrintTo(const DamagedJournal& c, std::ostream* out) {
    *out << c.what;
}

class DamagedJournalTest : public RecoveryTest,
                           public ::testing::WithParamInterface<DamagedJournal> {};

TEST_P(DamagedJournalTest, IsToldAndNothingChanges) {
    const DamagedJournal& c = GetParam();
    WriteFile(JournalPath(), c.damage(*this, journal_));
    // Taken after the damage is done, so only what the store changes can make a difference.
    const auto before = Contents({data_.path(), logs_.path()});
    const std::string message = JournalPath().string() + " is damaged: " + c.reason(journal_);

    GameStore store(data_.path());
    FolderHold hold = store.Hold();
    EXPECT_EQ(hold.outcome, FolderHold::Outcome::Damaged);
    EXPECT_EQ(hold.message, message);
    // Lets go of the folder before a second store and a whole pass work in it.
    hold = {};
    // Read as games.dat counts its games, and told again.
    GameStore reader(data_.path());
    const platform::Result<std::int32_t> games = reader.CountGames();
    // Counting still succeeds with a damaged journal, and the damage is told separately by
    // Damage().
    EXPECT_TRUE(games) << games.error();
    ASSERT_TRUE(reader.Damage());
    EXPECT_EQ(*reader.Damage(), message);
    EXPECT_TRUE(reader.JournalDamaged());
    // A pass stores nothing and leaves the log.
    ParseResult parsed = ParseLogCommand(reader, logs_.path().string(), "A");
    EXPECT_EQ(parsed.outcome, ParseOutcome::Damaged);
    EXPECT_EQ(parsed.message, message);
    // Covers both folders: the journal is still there, games.dat is untouched and the log was not
    // archived.
    EXPECT_EQ(Contents({data_.path(), logs_.path()}), before);
}

// A case that changes one field of the journal.
template <class Change> auto Edited(Change change) {
    // Captures `change` by value because the parameter of Edited is gone by the time the case
    // runs. The journal comes by reference, so the edit is also seen by the case's reason.
    return [change](RecoveryTest&, Journal& j) {
        change(j);
        return EncodeJournal(j);
    };
}
auto Says(std::string text) {
    return [text](const Journal&) { return text; };
}
const auto Unsaid = Says("it does not say how to finish the pass it belongs to");
// Stands for counts or ends that cannot fit games.dat, such as an end past the file or fewer games
// after the pass than before it. NotWhole is for ends inside the file that do not match whole
// records or the number of games.
const auto NotInGames = Says("the records it names do not lie in games.dat");
const auto NotWhole = Says("the records it names are not whole records of games.dat");
// The paths lie in temporary folders known only while a test runs, so the text is put together
// when asked for.
const auto Neither = [](const Journal& j) {
    return "the log of its pass is neither at " + j.logPath + " nor at " + j.archivedAs;
};

INSTANTIATE_TEST_SUITE_P(
    Journals, DamagedJournalTest,
    ::testing::Values(
        DamagedJournal{"NotAJournal",
                       [](RecoveryTest&, Journal&) { return "fragtally pass\nbefore x\n"; },
                       Unsaid},
        DamagedJournal{"CutShort",
                       [](RecoveryTest&, Journal& j) {
                           std::string text = EncodeJournal(j);
                           // Drops the last five characters, leaving a text that starts like a
                           // journal but does not reach its end.
                           return text.substr(0, text.size() - 5);
                       },
                       Unsaid},
        // Edited so as to hide the stored game.
        DamagedJournal{"AnotherCountBefore", Edited([](Journal& j) {
                           // No games, ending right after the count. That is consistent in itself,
                           // but games.dat counts 1, which is neither this 0 nor the 2 after the
                           // pass.
                           j.before = {0, 4};
                       }),
                       Says("games.dat counts 1 game, neither the 0 before its pass nor the 2 "
                            "after it")},
        DamagedJournal{"BeforeEndsAtTheCount", Edited([](Journal& j) { j.before.end = 4; }),
                       NotWhole},
        DamagedJournal{"BeforeEndsInARecord", Edited([](Journal& j) { j.before.end -= 4; }),
                       NotWhole},
        DamagedJournal{"AfterEndsInARecord", Edited([](Journal& j) { j.after.end -= 4; }),
                       NotWhole},
        DamagedJournal{"MoreGamesAfter", Edited([](Journal& j) { j.after.games = 3; }), NotWhole},
        DamagedJournal{"AfterEndsPastTheFile", Edited([](Journal& j) { j.after.end += 148; }),
                       NotInGames},
        DamagedJournal{"FewerGamesAfter", Edited([](Journal& j) {
                           j.after = {0, 4};
                       }),
                       NotInGames},
        DamagedJournal{"NegativeCount", Edited([](Journal& j) { j.before.games = -1; }),
                       NotInGames},
        // A digit of the log's file number off: the archived log is not the one named.
        DamagedJournal{"AnotherFileArchived",
                       [](RecoveryTest& test, Journal& j) {
                           // The log is really at the archive's path here, so only the changed
                           // file number keeps it from being taken for the pass's log.
                           fs::rename(test.Log(), test.Archived());
                           j.inode += 1;
                           return EncodeJournal(j);
                       },
                       Neither},
        DamagedJournal{"AnotherFileInPlace", Edited([](Journal& j) { j.device += 1; }), Neither},
        DamagedJournal{"LogGone",
                       [](RecoveryTest& test, Journal& j) {
                           fs::remove(test.Log());
                           return EncodeJournal(j);
                       },
                       Neither},
        DamagedJournal{"LogAtBothPlaces",
                       [](RecoveryTest& test, Journal& j) {
                           // A hard link gives one file two names with the same device and number,
                           // so the stamp fits at both paths and cannot tell whether the rename
                           // happened.
                           fs::create_hard_link(test.Log(), test.Archived());
                           return EncodeJournal(j);
                       },
                       [](const Journal& j) {
                           return "the log of its pass is both at " + j.logPath + " and at " +
                                  j.archivedAs;
                       }},
        DamagedJournal{"CountedButNotArchived",
                       [](RecoveryTest& test, Journal& j) {
                           // The count may only be raised once the log is archived, so a count of
                           // 2 with the log still in its place contradicts the journal.
                           WriteFile(test.data_ / "games.dat", LE(2) + First + Second);
                           return EncodeJournal(j);
                       },
                       [](const Journal& j) {
                           return "games.dat counts the games of its pass, but its log " +
                                  j.logPath + " was never archived";
                       }},
        DamagedJournal{"GamesWithoutACount",
                       [](RecoveryTest& test, Journal& j) {
                           // One byte where the count needs four.
                           WriteFile(test.data_ / "games.dat", std::string("\x01", 1));
                           return EncodeJournal(j);
                       },
                       Says("games.dat is too short to hold a count")}),
    [](const ::testing::TestParamInfo<DamagedJournal>& param) { return param.param.what; });

TEST_F(RecoveryTest, ADamagedJournalIsTheCommandLinesDamageAndRepairKeepsItAside) {
    journal_.before = {0, 4}; // as if edited: it would hide the stored game
    WriteJournal();
    // New streams on each call keep the output of one command out of the next one's checks.
    auto run = [&](std::vector<std::string> args, std::string& out, std::string& err) {
        std::ostringstream o, e;
        const int status = RunCommandLine(args, data_.path(), o, e);
        out = o.str();
        err = e.str();
        return status;
    };
    std::string out, err;
    EXPECT_EQ(run({"games"}, out, err), ExitDamaged);
    EXPECT_EQ(err, "fragtally: " + JournalPath().string() +
                       " is damaged: games.dat counts 1 game, neither the 0 before its pass nor "
                       "the 2 after it ('fragtally repair' keeps it aside and goes on with "
                       "games.dat as its count says)\n");
    EXPECT_EQ(run({"totals", "A"}, out, err), ExitDamaged);

    // Read before the repair moves the journal, to show that the copy kept aside holds the same
    // text.
    const std::string text = ReadFile(JournalPath());
    EXPECT_EQ(run({"repair"}, out, err), ExitOk) << err;
    EXPECT_EQ(out, "Kept the damaged file as " + JournalPath().string() + ".damaged\n" +
                       (data_ / "games.dat").string() + " holds its 1 whole game\n");
    EXPECT_EQ(ReadFile(JournalPath().string() + ".damaged"), text);
    EXPECT_FALSE(fs::exists(JournalPath()));
    // With the journal out of the way the same command succeeds and gives the count of games.dat.
    EXPECT_EQ(run({"games"}, out, err), ExitOk);
    EXPECT_EQ(out, "1\n");
}

} // namespace
} // namespace fragtally

// SPDX-License-Identifier: GPL-3.0-or-later
#include "fragtally/core/CommandLine.h"

#include "LogFixtures.h"
#include "fragtally/core/Setup.h"
#include "platform/File.h"
#include "platform/Folders.h"
#include "platform/testsupport/TestSupport.h"

#include <gtest/gtest.h>
#include <sstream>

namespace fragtally {
namespace {

namespace fs = std::filesystem;
using namespace fragtally::testing;
using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;

// Runs fragtally's commands inside the test process through RunCommandLine and checks the exit
// status, the text on both streams and the files left behind. The fixture gives each test a data
// folder and a log folder of its own; a test writes settings and logs there, runs commands one
// after another and compares each Outcome. State passes from run to run through those files, so
// the order of calls matters: a parse must store games before other commands can show them, and it
// archives the console log, so a new log has to be written before the next parse.
struct Outcome {
    int status;
    std::string out, err;
};

class CommandLineTest : public ::testing::Test {
protected:
    // Each run gets new streams, so an Outcome holds the text of one command alone. The fixture's
    // data folder stands for the working folder, which --data or --user-data in the arguments
    // overrides.
    Outcome Fragtally(const std::vector<std::string>& args) {
        std::ostringstream out, err;
        int status = RunCommandLine(args, data_.path(), out, err);
        return {status, out.str(), err.str()};
    }
    void WriteLog(const std::vector<std::string>& lines) {
        WriteFile(logs_ / "qconsole.log", Log(lines));
    }
    // One game: A rails B, B falls; then a game of C alone.
    void StoreTwoGames() {
        // The numbers are places in the message tables: kill 8 is the railgun, suicide 7 a fall
        // and suicide 2 the player's own rocket.
        WriteLog({std::string(GameStart), KillLine("B", 8, "A"), SuicideLine("B", 7),
                  std::string(GameStart), SuicideLine("C", 2)});
        // The log folder is given as an argument, so this works with or without a fragtally.ini. A
        // failed ASSERT here leaves only this helper; the calling test goes on.
        ASSERT_EQ(Fragtally({"parse", logs_.path().string()}).status, 0);
    }
    std::string Logs() const { return logs_.path().string(); }

    // Logs lie outside the data folder, so a parse has to be told of them by an argument or by the
    // settings.
    TempDir data_, logs_;
};

TEST_F(CommandLineTest, HelpAndVersion) {
    Outcome run = Fragtally({"--help"});
    EXPECT_EQ(run.status, 0);
    // rfind with position 0 can match only at the start, so a result of 0 means that the text
    // begins with the usage.
    EXPECT_EQ(run.out.rfind("Usage: fragtally", 0), 0u);
    EXPECT_NE(run.out.find("3 damaged data file"), std::string::npos);
    EXPECT_TRUE(run.err.empty());
    run = Fragtally({"--version"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "fragtally " FRAGTALLY_VERSION "\n");
}

TEST_F(CommandLineTest, WrongCommandsAndArguments) {
    // With two games stored, 0 and 3 are the numbers just outside the valid range of 1 to 2.
    StoreTwoGames();
    const std::vector<std::vector<std::string>> wrong{
        {"bogus"},
        {"-x"},
        {"--bogus"},
        {"-platform", "offscreen"},
        {"--version", "extra"},
        {"trends", "a", "b"},
        {"trends", "--format", "xml"},
        {"games", "extra"},
        {"game"},
        {"game", "abc"},
        {"game", "-1"},
        {"game", "99999999999"},
        {"game", "3"},
        {"game", "0"},
        {"game", "1", "--format", "xml"},
        {"game", "1", "--format"},
        {"game", "1", "--colour"},
        {"totals", "a", "b"},
        {"games", "--format", "csv"},
        {"parse", "--format", "csv"},
        {"sources", "extra"},
    };
    for (const auto& args : wrong) {
        Outcome run = Fragtally(args);
        EXPECT_EQ(run.status, 2) << args[0];
        EXPECT_EQ(run.err.rfind("fragtally: ", 0), 0u) << run.err;
        // One line of error, then the usage.
        EXPECT_EQ(run.err.find('\n'), run.err.find("\n\nUsage: fragtally")) << run.err;
        EXPECT_TRUE(run.out.empty());
    }
    // The first 52 characters are the error line and the blank line after it; the usage that
    // follows is left out of the comparison.
    EXPECT_EQ(Fragtally({"game", "3"}).err.substr(0, 52),
              "fragtally: there is no game 3 (2 games are stored)\n\n");
    EXPECT_EQ(Fragtally({"-x"}).err.substr(0, 31), "fragtally: unknown option '-x'\n");
}

TEST_F(CommandLineTest, EveryCommandWorksInTheDataFolderTheOptionsChoose) {
    StoreTwoGames(); // in the working folder
    TempDir other;
    const std::string folder = other.path().string();
    // These settings lie in the other folder only: they give its parse the log folder and make A
    // the player of its totals.
    WriteFile(other / "fragtally.ini", EncodeSettings({Logs(), "A"}));
    // The parse in StoreTwoGames archived the first log, so the second folder needs a new one. It
    // holds one game, and the counts 1 and 2 below tell the two folders apart.
    WriteLog({std::string(GameStart), KillLine("B", 8, "A")});
    Outcome run = Fragtally({"--data", folder, "parse"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Fragtally({"games", "--data", folder}).out, "1\n");
    // The option may also stand between a command and its argument, and may be joined to its value
    // by an equals sign.
    EXPECT_EQ(Fragtally({"game", "--data=" + folder, "1", "--format", "csv"}).out.substr(0, 5),
              "Name,");
    EXPECT_EQ(Fragtally({"totals", "--data", folder, "--format", "json"}).out.substr(0, 22),
              "{\"name\":\"A\",\"games\":1,");
    EXPECT_EQ(Fragtally({"--data", folder, "trends", "B"}).status, 0);
    EXPECT_EQ(Fragtally({"--data", folder, "repair"}).out,
              (other / "games.dat").string() + " is not damaged\n");
    EXPECT_EQ(Fragtally({"games"}).out, "2\n"); // the working folder's own
    {
        testsupport::IsolatedHome home;
        // Asking for the count in a folder without data gives 0 and leaves a games.dat there.
        EXPECT_EQ(Fragtally({"games", "--user-data"}).out, "0\n");
        EXPECT_TRUE(fs::exists(platform::UserDataFolder() / "fragtally" / "games.dat"));
    }

    // A folder that is not there is told, with its name, and nothing is made.
    run = Fragtally({"games", "--data", (other / "missing").string()});
    // The arguments are well formed, so this is a file error with status 4, not a usage error with
    // status 2.
    EXPECT_EQ(run.status, 4);
    EXPECT_EQ(run.err, "fragtally: Cannot open folder " + (other / "missing").string() +
                           ": No such file or directory\n");
    EXPECT_FALSE(fs::exists(other / "missing"));
    // A --data without its folder and the two folder options together are both usage errors.
    for (const std::vector<std::string>& wrong : {std::vector<std::string>{"games", "--data"},
                                                  {"--data", folder, "--user-data", "games"}}) {
        run = Fragtally(wrong);
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find("\n\nUsage: fragtally [--data DIR | --user-data]"),
                  std::string::npos)
            << run.err;
    }
}

TEST_F(CommandLineTest, ParseStoresGamesAndRebuildsTheConfiguredPlayersTotals) {
    WriteFile(data_ / "fragtally.ini", EncodeSettings({Logs(), "A"}));
    WriteLog({std::string(GameStart), KillLine("B", 8, "A"), KillLine("B", 8, "A")});
    Outcome run = Fragtally({"parse"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out,
              "Stored 1 game\nLog archived as " + (logs_ / "qconsole000.log").string() + "\n");
    // Counters are four bytes each, lowest byte first, so offset 24 is the seventh, the railgun:
    // two rails give 02 00 00 00. The length 4 is passed because the literal holds zero bytes, at
    // which a plain C string would end.
    EXPECT_EQ(ReadFile(data_ / "totals.dat").substr(24, 4), std::string("\x02\0\0\0", 4));

    // The first parse moved the log away, so this one finds none. That is status 1, and the stored
    // game stays.
    run = Fragtally({"parse"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "fragtally: No log file\n" + std::string(NoLogFileHint) + "\n");
    EXPECT_EQ(Fragtally({"games"}).out, "1\n");
}

TEST_F(CommandLineTest, ParseReadsEveryLogInTurnAndSourcesListsThem) {
    WriteFile(data_ / "fragtally.ini", EncodeSettings({Logs(), "A"}));
    WriteLog({std::string(GameStart), KillLine("B", 8, "A")});
    const std::string server = (logs_ / "games.log").string();
    const std::string game = Log({"  0:00 InitGame: \\sv_hostname\\Clan\\mapname\\q3dm17",
                                  "  0:01 ClientUserinfoChanged: 0 n\\A\\t\\0",
                                  "  0:01 ClientUserinfoChanged: 1 n\\B\\t\\0",
                                  "  0:02 Kill: 0 1 10: A killed B by MOD_RAILGUN"});
    const std::string shutdown = "  0:03 ShutdownGame:\n";
    // The second game has no ShutdownGame line, so it counts as still under way. Reading stops
    // after the first shutdown line, at game.size() + shutdown.size(), and the rest waits for a
    // later parse.
    WriteFile(server, game + shutdown + game);
    const std::string readTo = std::to_string(game.size() + shutdown.size());
    const std::string missing = (logs_ / "gone.log").string();

    // A folder's console log, a server's log, a log that is not there: each in turn.
    Outcome run = Fragtally({"parse", Logs(), server, missing});
    // One missing log is enough for status 1, although the games of the two logs before it are
    // stored.
    EXPECT_EQ(run.status, 1);
    // With more than one log, each result stands under its path. The missing log leaves just its
    // heading here, and its error goes to the other stream.
    EXPECT_EQ(run.out, (logs_ / "qconsole.log").string() + ":\nStored 1 game\nLog archived as " +
                           (logs_ / "qconsole000.log").string() + "\n" + server +
                           ":\nStored 1 game\nLog read to byte " + readTo + " of " +
                           std::to_string(2 * game.size() + shutdown.size()) +
                           ": the rest, a game under way, is read next time\n" + missing + ":\n");
    EXPECT_EQ(run.err,
              "fragtally: No log file at " + missing + "\n" + std::string(NoLogFileHint) + "\n");
    EXPECT_EQ(Fragtally({"games"}).out, "2\n");
    // One rail comes from the console log and one from the server log's finished game. The kill in
    // the unfinished game is not counted yet.
    EXPECT_EQ(ReadFile(data_ / "totals.dat").substr(24, 4), std::string("\x02\0\0\0", 4));

    // A copy of the server's log: its game is known.
    WriteFile(logs_ / "copy.log", game + shutdown);
    // The path is new but the game is not, so it is passed over and not stored twice. This copy
    // ends with the shutdown line and is therefore read to its end.
    run = Fragtally({"parse", (logs_ / "copy.log").string()});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "Stored 0 games (passed over 1 game stored before)\nLog read to byte " +
                           readTo + " of " + readTo + ", its end\n");

    run = Fragtally({"sources"});
    EXPECT_EQ(run.status, 0) << run.err;
    // The console log, the server log and its copy are listed; the log that was not found is not.
    EXPECT_EQ(run.out.substr(0, 13), "3 logs read\n\n");
    EXPECT_NE(run.out.find((logs_ / "qconsole.log").string() + " (archived as " +
                           (logs_ / "qconsole000.log").string() + ")  console"),
              std::string::npos)
        << run.out;
    // The runs of spaces fit byte counts of three digits: under the four-letter titles Read and
    // Size, one space of padding joins the two between columns. The 1 under Games has four of
    // padding, six spaces in all.
    EXPECT_NE(run.out.find("  server   " + readTo + "   " +
                           std::to_string(2 * game.size() + shutdown.size()) + "      1\n"),
              std::string::npos)
        << run.out;
    run = Fragtally({"sources", "--format", "csv"});
    EXPECT_EQ(run.out.substr(0, run.out.find("\r\n")), "Log,Kind,Read,Size,Games,Archived as");
    // A server log is read in place and not archived, so its last field is empty.
    EXPECT_NE(run.out.find(server + ",server," + readTo + "," +
                           std::to_string(2 * game.size() + shutdown.size()) + ",1,\r\n"),
              std::string::npos)
        << run.out;
    run = Fragtally({"sources", "--format", "json"});
    std::string consoleLog = (logs_ / "qconsole.log").string();
    // Each insert puts a second backslash before the one found, and the search goes on at + 2,
    // past both; going on at + 1 would find the same pair for ever. A path without backslashes is
    // left as it is.
    for (std::size_t at = consoleLog.find('\\'); at != std::string::npos;
         at = consoleLog.find('\\', at + 2))
        consoleLog.insert(at, 1, '\\'); // JSON's own escape of a Windows path's backslashes
    EXPECT_NE(run.out.find("{\"log\":\"" + consoleLog + "\",\"kind\":\"console\",\"read\":"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("\"size\":null,\"games\":1,\"archivedAs\":"), std::string::npos);
    // The entry breaks off after its second field, which makes the list a damaged data file:
    // status 3.
    WriteFile(data_ / "games.dat.sources", "fragtally log sources\nserver\t1");
    EXPECT_EQ(Fragtally({"sources"}).status, 3);
}

TEST_F(CommandLineTest, ParseWithoutSettingsUsesTheDefaultsAndWritesNone) {
    // The default log folder is the data folder.
    WriteFile(data_ / "qconsole.log", Log({std::string(GameStart), KillLine("B", 8, "Player")}));
    Outcome run = Fragtally({"parse"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out.substr(0, 14), "Stored 1 game\n");
    // The defaults serve this run alone: a parse does not write them out as settings.
    EXPECT_FALSE(fs::exists(data_ / "fragtally.ini"));
    // The rail by "Player" is counted, which shows that this is the name used when no settings
    // give one.
    EXPECT_EQ(ReadFile(data_ / "totals.dat").substr(24, 4), std::string("\x01\0\0\0", 4));
}

TEST_F(CommandLineTest, GameInEachFormat) {
    StoreTwoGames();
    Outcome text = Fragtally({"game", "1"});
    EXPECT_EQ(text.status, 0);
    // In the lower table a row is a killer and a column a victim, so A's rail of B is the 1 in row
    // A under B. Suicides by plasma and BFG carry "(self)" to keep their titles apart from the
    // kills.
    EXPECT_EQ(
        text.out,
        "Game 1 of 2, 2 players\n\n"
        "Name  Gauntlet  Machine Gun  Shotgun  Grenades  Rockets  Lightening  Railgun  Plasma"
        "  BFG  Telefrags  Captures  Fell  Lava  Fog  Grenade  Rocket  Plasma (self)  BFG (self)"
        "  Suicide\n"
        "A            0            0        0         0        0           0        1       0"
        "    0          0         0     0     0    0        0       0              0"
        "           0        0\n"
        "B            0            0        0         0        0           0        0       0"
        "    0          0         0     1     0    0        0       0              0"
        "           0        0\n"
        "\n"
        "Killers \\ Victims  A  B\n"
        "A                  0  1\n"
        "B                  0  0\n");

    // CSV lines end in a carriage return and a line feed, and an empty line parts the two tables.
    EXPECT_EQ(Fragtally({"game", "1", "--format", "csv"}).out,
              "Name,Gauntlet,Machine Gun,Shotgun,Grenades,Rockets,Lightening,Railgun,Plasma,BFG,"
              "Telefrags,Captures,Fell,Lava,Fog,Grenade,Rocket,Plasma (self),BFG (self),Suicide\r\n"
              "A,0,0,0,0,0,0,1,0,0,0,0,0,0,0,0,0,0,0,0\r\n"
              "B,0,0,0,0,0,0,0,0,0,0,0,1,0,0,0,0,0,0,0\r\n"
              "\r\n"
              "Killers \\ Victims,A,B\r\n"
              "A,0,1\r\n"
              "B,0,0\r\n");

    // Kills and suicides are objects of their own here, so "Plasma" and "BFG" can stand in both
    // without "(self)". C blew himself up, which counts under Rocket and leaves the victims at 0.
    EXPECT_EQ(Fragtally({"game", "--format=json", "2"}).out,
              "{\"game\":2,\"games\":2,\"players\":[{\"name\":\"C\",\"kills\":{\"Gauntlet\":0,"
              "\"Machine Gun\":0,\"Shotgun\":0,\"Grenades\":0,\"Rockets\":0,\"Lightening\":0,"
              "\"Railgun\":0,\"Plasma\":0,\"BFG\":0,\"Telefrags\":0,\"Captures\":0},\"suicides\":{"
              "\"Fell\":0,\"Lava\":0,\"Fog\":0,\"Grenade\":0,\"Rocket\":1,\"Plasma\":0,\"BFG\":0,"
              "\"Suicide\":0}}],\"victims\":[[0]]}\n");
}

TEST_F(CommandLineTest, TrendsInEachFormat) {
    WriteFile(data_ / "fragtally.ini", EncodeSettings({Logs(), "A"}));
    // Game 1: A rails B twice and falls; game 2 without A; game 3: B rails A, A telefrags B and
    // captures, and rails himself.
    WriteLog({std::string(GameStart), KillLine("B", 8, "A"), KillLine("B", 8, "A"),
              SuicideLine("A", 7), std::string(GameStart), KillLine("C", 8, "B"),
              std::string(GameStart), KillLine("A", 8, "B"), KillLine("B", 11, "A"),
              CaptureLine("A", false), KillLine("A", 8, "A")});
    ASSERT_EQ(Fragtally({"parse"}).status, 0);
    // Game 2 gets no row because A is not in it, but the heading still counts all 3 stored games.
    // In game 1 the two rails are A's 2 kills and the fall is his 1 death.
    EXPECT_EQ(Fragtally({"trends"}).out, "Kills and deaths of A in 2 of 3 stored games\n\n"
                                         "Game  Kills  Deaths\n"
                                         "1         2       1\n"
                                         "3         2       2\n");
    // B is in all three games. He gets a row for game 1 too, where he has no kills and was railed
    // twice.
    EXPECT_EQ(Fragtally({"trends", "B", "--format", "csv"}).out,
              "Game,Kills,Deaths\r\n1,0,2\r\n2,1,0\r\n3,1,1\r\n");
    // A name that no game holds is no error: the list is empty.
    EXPECT_EQ(Fragtally({"trends", "--format=json", "Nobody"}).out,
              "{\"name\":\"Nobody\",\"games\":3,\"trends\":[]}\n");
    EXPECT_EQ(Fragtally({"trends", "--format", "json"}).out,
              "{\"name\":\"A\",\"games\":3,\"trends\":[{\"game\":1,\"kills\":2,\"deaths\":1},"
              "{\"game\":3,\"kills\":2,\"deaths\":2}]}\n");
}

TEST_F(CommandLineTest, NamesAreBytesInTextAndCsvAndUtf8InJson) {
    WriteLog({std::string(GameStart), KillLine("\x80\"q\",x", 8, "^1A\x01")});
    ASSERT_EQ(Fragtally({"parse", Logs()}).status, 0);
    std::string json = Fragtally({"game", "1", "--format", "json"}).out;
    // JSON has to be UTF-8, so the byte 80 is read as the euro sign of Windows-1252 and written as
    // E2 82 AC. The quotes in the name are escaped with backslashes.
    EXPECT_NE(json.find("{\"name\":\"\xE2\x82\xAC\\\"q\\\",x\""), std::string::npos) << json;
    EXPECT_NE(json.find("{\"name\":\"^1A\\u0001\""), std::string::npos) << json;
    std::string csv = Fragtally({"game", "1", "--format", "csv"}).out;
    // CSV keeps the byte 80 as it is. The comma and the quotes in the name force quotes around the
    // field, with those inside doubled.
    EXPECT_NE(csv.find("\r\n\"\x80\"\"q\"\",x\",0,"), std::string::npos) << csv;
}

TEST_F(CommandLineTest, AliasesAndPlainNamesCountForThePlayer) {
    // Game 1: A rails B, B falls; game 2: C blows himself up; game 3: ^1C rails A.
    WriteLog({std::string(GameStart), KillLine("B", 8, "A"), SuicideLine("B", 7),
              std::string(GameStart), SuicideLine("C", 2), std::string(GameStart),
              KillLine("A", 8, "^1C")});
    ASSERT_EQ(Fragtally({"parse", Logs()}).status, 0);
    // Gives the whole row after the titles, not one counter. The start skips the first line end,
    // and the 4 taken off the length is both line ends: for "T\r\nR\r\n" the find gives 1, and 6 -
    // 1 - 4 leaves the 1 character "R". It needs a CSV with a single row.
    auto railgun = [&](const std::vector<std::string>& args) {
        const std::string csv = Fragtally(args).out;
        return csv.substr(csv.find("\r\n") + 2, csv.size() - csv.find("\r\n") - 4);
    };
    // Names are compared exactly by default, so ^1C is another player and C has just his own
    // rocket.
    EXPECT_EQ(railgun({"totals", "C", "--format", "csv"}),
              "C,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,1,0,0,0");
    // By plain name the colour code is ignored, and the rail by ^1C counts for C too.
    EXPECT_EQ(railgun({"totals", "C", "--by-plain-name", "--format", "csv"}),
              "C,0,0,0,0,0,0,1,0,0,0,0,0,0,0,0,1,0,0,0");
    WriteFile(data_ / "aliases", "Cee\tC\tB\n");
    // Asking for one alias sums the names of its whole line: B's fall and C's rocket. The row
    // still carries the name that was asked for.
    EXPECT_EQ(railgun({"totals", "B", "--format", "csv"}),
              "B,0,0,0,0,0,0,0,0,0,0,0,1,0,0,0,1,0,0,0");
    EXPECT_EQ(railgun({"--by-plain-name", "totals", "Cee", "--format", "csv"}),
              "Cee,0,0,0,0,0,0,1,0,0,0,0,1,0,0,0,1,0,0,0");
    // In game 1 B is railed and falls, 2 deaths; in game 2 C's rocket counts as B's. Game 3 has no
    // row, since ^1C is not C without the plain-name option.
    EXPECT_EQ(Fragtally({"trends", "B", "--format", "csv"}).out,
              "Game,Kills,Deaths\r\n1,0,2\r\n2,0,1\r\n");

    // C cannot count for two players. The error names the file, the second line and the line that
    // had the name first.
    WriteFile(data_ / "aliases", "Cee\tC\nBee\tC\n");
    const Outcome run = Fragtally({"totals", "B"});
    EXPECT_EQ(run.status, 3);
    EXPECT_EQ(run.err, "fragtally: " + (data_ / "aliases").string() +
                           " line 2: \"C\" counts already as Cee's (line 1)\n");
}

TEST_F(CommandLineTest, TotalsOfTheConfiguredPlayerAndOfAnother) {
    // The settings must be there before the games are stored, so that this parse writes totals.dat
    // for B.
    WriteFile(data_ / "fragtally.ini", EncodeSettings({Logs(), "B"}));
    StoreTwoGames();
    const std::string totalsOfB = ReadFile(data_ / "totals.dat");

    Outcome run = Fragtally({"totals", "A", "--format", "csv"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out,
              "Name,Gauntlet,Machine Gun,Shotgun,Grenades,Rockets,Lightening,Railgun,Plasma,BFG,"
              "Telefrags,Captures,Fell,Lava,Fog,Grenade,Rocket,Plasma (self),BFG (self),Suicide\r\n"
              "A,0,0,0,0,0,0,1,0,0,0,0,0,0,0,0,0,0,0,0\r\n");
    // Another player's figures never reach totals.dat.
    EXPECT_EQ(ReadFile(data_ / "totals.dat"), totalsOfB);

    // An emptied totals.dat no longer fits its mark, so the next run sums the figures from
    // games.dat again and writes back the same bytes.
    WriteFile(data_ / "totals.dat", "");
    run = Fragtally({"totals"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out.substr(0, 42), "Lifetime totals of B over 2 stored games\n\n");
    // The titles' column is as wide as "Plasma (self)", 13 characters. "Fell" gets 9 spaces of
    // padding and the 2 between columns, 11 in all.
    EXPECT_NE(run.out.find("\nFell" + std::string(11, ' ') + "1\n"), std::string::npos) << run.out;
    EXPECT_EQ(ReadFile(data_ / "totals.dat"), totalsOfB);

    // After "--" a word that begins with a dash is a name and not an option.
    EXPECT_EQ(Fragtally({"totals", "--format", "json", "--", "-odd"}).out.substr(0, 31),
              "{\"name\":\"-odd\",\"games\":2,\"kills");
}

TEST_F(CommandLineTest, ADamagedFileStopsEveryCommandAndNothingIsWritten) {
    WriteFile(data_ / "fragtally.ini", EncodeSettings({Logs(), "A"}));
    StoreTwoGames();
    std::string games = ReadFile(data_ / "games.dat");
    // The count stands at the start of the file with its lowest byte first, so this byte turns 2
    // games into 9 while the bytes of two games follow.
    games[0] = 9; // the count promises 9 games
    WriteFile(data_ / "games.dat", games);
    // A marker that no command would write: finding it unchanged below shows that neither totals
    // nor parse touched the file.
    WriteFile(data_ / "totals.dat", "old");
    // Gives parse a log it could take; that the log is still there at the end shows that the
    // damage stopped it before archiving.
    WriteLog({std::string(GameStart), KillLine("B", 8, "A")});

    const std::string message =
        "fragtally: " + (data_ / "games.dat").string() +
        " is damaged: it says 9 games, but only games 1 to 2 can be read ('fragtally "
        "repair' keeps it and goes on with its whole games)\n";
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"games"}, {"game", "1"}, {"totals"}, {"parse"}}) {
        Outcome run = Fragtally(args);
        EXPECT_EQ(run.status, 3) << args[0];
        EXPECT_EQ(run.err, message);
        EXPECT_TRUE(run.out.empty());
    }
    EXPECT_EQ(ReadFile(data_ / "games.dat"), games);
    EXPECT_EQ(ReadFile(data_ / "totals.dat"), "old");
    EXPECT_TRUE(fs::exists(logs_ / "qconsole.log"));
}

TEST_F(CommandLineTest, RepairKeepsTheDamagedFileAndPassesStoreGamesAgain) {
    WriteFile(data_ / "fragtally.ini", EncodeSettings({Logs(), "A"}));
    StoreTwoGames();
    std::string games = ReadFile(data_ / "games.dat");
    games[0] = 9;
    WriteFile(data_ / "games.dat", games);

    Outcome repaired = Fragtally({"repair"});
    EXPECT_EQ(repaired.status, 0) << repaired.err;
    EXPECT_EQ(repaired.out, "Kept the damaged file as " + (data_ / "games.dat.damaged").string() +
                                "\n" + (data_ / "games.dat").string() +
                                " holds its 2 whole games\n");
    // The kept file must match the damaged bytes exactly, the wrong count included.
    EXPECT_EQ(ReadFile(data_ / "games.dat.damaged"), games);

    WriteLog({std::string(GameStart), KillLine("B", 8, "A")});
    EXPECT_EQ(Fragtally({"parse"}).status, 0);
    // The 2 games that repair saved and the 1 from the new log.
    EXPECT_EQ(Fragtally({"games"}).out, "3\n");
    EXPECT_EQ(Fragtally({"repair"}).out, (data_ / "games.dat").string() + " is not damaged\n");
}

TEST_F(CommandLineTest, AnotherFragtallyUsingTheFolderIsExit5) {
    WriteFile(data_ / "fragtally.ini", EncodeSettings({Logs(), "A"}));
    StoreTwoGames();
    WriteLog({std::string(GameStart), KillLine("B", 8, "A")});
    // The lock is held for as long as `other` lives, here to the end of the test, so the commands
    // below all run against it.
    auto other = platform::FolderLock::Acquire(data_.path(), std::chrono::milliseconds(0));
    ASSERT_TRUE(other);
    const std::string busy = "fragtally: Another fragtally is using the folder " +
                             data_.path().string() + ": try again when it is done\n";
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"parse"}, {"repair"}, {"totals"}}) {
        // RunCommandLine is called directly to pass a wait of 20 milliseconds for the lock, which
        // the Fragtally helper does not set.
        std::ostringstream out, err;
        EXPECT_EQ(RunCommandLine(args, data_.path(), out, err, std::chrono::milliseconds(20)), 5)
            << args[0];
        EXPECT_EQ(err.str(), busy);
    }
    // A parse that is turned away must leave the log for the next try.
    EXPECT_TRUE(fs::exists(logs_ / "qconsole.log"));
    // Readers need not wait.
    EXPECT_EQ(Fragtally({"games"}).out, "2\n");
    // The settings name A, so B's figures are shown without writing totals.dat and need no lock.
    EXPECT_EQ(Fragtally({"totals", "B"}).status, 0);
}

TEST_F(CommandLineTest, StoredGamesWithoutTheirTotalsAreSaidToBeStored) {
    WriteFile(data_ / "fragtally.ini", EncodeSettings({Logs(), "A"}));
    ASSERT_EQ(Fragtally({"games"}).status, 0);
    testsupport::MakeReadOnly(data_ / "totals.dat");
    WriteLog({std::string(GameStart), KillLine("B", 8, "A")});
    Outcome run = Fragtally({"parse"});
    // The pass itself succeeded and only the rewrite of the totals failed. The status is 4, but
    // the message must say that the game is stored, or a user might think it lost.
    EXPECT_EQ(run.status, 4);
    EXPECT_EQ(run.err, "fragtally: Stored 1 game and archived the log as " +
                           (logs_ / "qconsole000.log").string() + ". Cannot create file " +
                           (data_ / "totals.dat").string() + ": Permission denied\n");
    EXPECT_EQ(Fragtally({"games"}).out, "1\n");
    // The log was archived despite the failure, so a second parse finds nothing to read and cannot
    // store the game twice.
    EXPECT_EQ(Fragtally({"parse"}).status, 1);
}

TEST_F(CommandLineTest, AFolderThatRefusesWrites) {
    SKIP_WITHOUT_POSIX("a folder that refuses writes");
    testsupport::MakeReadOnly(data_.path());
    // The folder holds no games.dat yet, so even asking for the count has to create one, and that
    // is the write refused here.
    Outcome run = Fragtally({"games"});
    EXPECT_EQ(run.status, 4);
    EXPECT_EQ(run.err, "fragtally: Cannot create file " + (data_ / "games.dat").string() +
                           ": Permission denied\n");
}

} // namespace
} // namespace fragtally

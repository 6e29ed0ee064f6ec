// SPDX-License-Identifier: GPL-3.0-or-later
#include "fragtally/core/ServerLog.h"

#include "LogFixtures.h"
#include "ServerFixtures.h"
#include "fragtally/core/ServerLines.h"
#include "platform/testsupport/TestSupport.h"

#include <gtest/gtest.h>

namespace fragtally {
namespace {

using namespace fragtally::testing;
using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;

struct LineCase {
    std::string line;
    ServerLineKind kind;
    int client = -1, victim = -1;
    std::string_view means = {}, names = {};
};

TEST(ServerLines, AreToldByTheirWordsWithOrWithoutTheGamesClock) {
    const std::vector<LineCase> cases{
        {"  3:14 Kill: 3 1 6: Sarge killed Major by MOD_ROCKET", ServerLineKind::Kill, 3, 1,
         "MOD_ROCKET", "Sarge killed Major"},
        {"Kill: 1022 0 22: <world> killed ^1Fr^6ag by MOD_TRIGGER_HURT", ServerLineKind::Kill, 1022,
         0, "MOD_TRIGGER_HURT", "<world> killed ^1Fr^6ag"},
        // A name with " by " in it: the means is the last word.
        {"Kill: 2 2 7: Mr by Night killed Mr by Night by MOD_ROCKET_SPLASH", ServerLineKind::Kill,
         2, 2, "MOD_ROCKET_SPLASH", "Mr by Night killed Mr by Night"},
        // After a thousand minutes the console keeps a space of the clock.
        {" Kill: 0 1 10: A killed B by MOD_RAILGUN", ServerLineKind::Kill, 0, 1, "MOD_RAILGUN"},
        {"1000:07 Kill: 0 1 10: A killed B by MOD_RAILGUN", ServerLineKind::Kill, 0, 1,
         "MOD_RAILGUN"},
        {" 12:00 ClientUserinfoChanged: 4 n\\Ang el yss\\t\\2\\model\\angelyss",
         ServerLineKind::Userinfo, 4},
        {"  1:52 CTF: 2 2 1: Kyonshi captured the BLUE flag!",
         ServerLineKind::Flag,
         2,
         -1,
         {},
         "Kyonshi captured the BLUE flag!"},
        {"CTF_ELIMINATION: 3 2 1 1: Kyonshi captured the RED flag!", ServerLineKind::Flag, 2},
        {"  0:00 InitGame: \\sv_hostname\\Clan\\mapname\\oa_dm1", ServerLineKind::InitGame},
        {"  8:02 ShutdownGame:", ServerLineKind::ShutdownGame},
        // Cut short, or of no interest.
        {"  3:14 Kill: 3 1", ServerLineKind::None},
        {"Kill: 3 1 6: no means", ServerLineKind::None},
        {"Kill: a 1 6: A killed B by MOD_ROCKET", ServerLineKind::None},
        {"ClientUserinfoChanged: x n\\Nobody", ServerLineKind::None},
        {"CTF: 1 2: short", ServerLineKind::None},
        {"  3:14 Item: 3 weapon_rocketlauncher", ServerLineKind::None},
        {"say: Sarge: Kill: 3 1 6: A killed B by MOD_ROCKET", ServerLineKind::None},
        {"broadcast: print \"Sarge^7 captured the BLUE flag!\\n\"", ServerLineKind::None},
        {"3:1 4 Kill: 0 1 10: A killed B by MOD_RAILGUN", ServerLineKind::None},
        {"", ServerLineKind::None},
        {"     ", ServerLineKind::None},
    };
    for (const LineCase& c : cases) {
        const ServerLine line = ReadServerLine(c.line);
        EXPECT_EQ(line.kind, c.kind) << c.line;
        if (c.kind == ServerLineKind::None) continue;
        EXPECT_EQ(line.client, c.client) << c.line;
        if (c.kind == ServerLineKind::Kill) {
            EXPECT_EQ(line.victim, c.victim) << c.line;
        }
        if (!c.means.empty()) {
            EXPECT_EQ(line.means, c.means) << c.line;
        }
        if (!c.names.empty()) {
            EXPECT_EQ(line.names, c.names) << c.line;
        }
    }
    const ServerLine capture = ReadServerLine("CTF_ELIMINATION: 3 2 1 1: K captured the RED flag!");
    EXPECT_EQ(capture.team, 1);
    EXPECT_EQ(capture.event, 1);
    EXPECT_EQ(ReadServerLine("  0:00 InitGame: \\a\\b").text, "InitGame: \\a\\b");
}

TEST(ServerLines, InfoValuesAndTheNamesALineSpells) {
    const std::string info = "\\sv_hostname\\^1Clan^7 Server\\mapname\\oa_dm1\\g_timestamp\\2026-"
                             "12-21 19:38:25";
    EXPECT_EQ(InfoValue(info, "sv_hostname"), "^1Clan^7 Server");
    EXPECT_EQ(InfoValue(info, "g_timestamp"), "2026-12-21 19:38:25");
    EXPECT_EQ(InfoValue(info, "version"), "");
    EXPECT_EQ(InfoValue("n\\Sarge\\t\\0", "n"), "Sarge");
    EXPECT_EQ(InfoValue("n\\Sarge\\t", "t"), "");
    EXPECT_EQ(InfoValue("n", "n"), "");
    EXPECT_EQ(NamesOfKill("A killed B killed C"),
              std::make_pair(std::string_view("A"), std::string_view("B killed C")));
    EXPECT_EQ(NameOfFlag("Kyonshi captured the BLUE flag!"), "Kyonshi");
}

// How each means of death counts: by another player, of oneself, and by the world.
TEST(ServerLines, EveryMeansCountsAsThePlayersConsoleCountsItsObituary) {
    struct MeansCase {
        std::string_view means;
        int byPlayer; // the kill message index, -1 none
        int ofSelf;   // the suicide message index, -1 none
        int byWorld;  // the suicide message index, -1 none
    };
    const std::vector<MeansCase> cases{
        {"MOD_GAUNTLET", 0, 10, -1},
        {"MOD_MACHINEGUN", 1, 10, -1},
        {"MOD_SHOTGUN", 2, 10, -1},
        {"MOD_GRENADE", 3, 10, -1},
        {"MOD_GRENADE_SPLASH", 4, 0, -1},
        {"MOD_ROCKET", 5, 10, -1},
        {"MOD_ROCKET_SPLASH", 6, 2, -1},
        {"MOD_LIGHTNING", 7, 10, -1},
        {"MOD_RAILGUN", 8, 10, -1},
        {"MOD_PLASMA", 9, 10, -1},
        {"MOD_PLASMA_SPLASH", 9, 4, -1},
        {"MOD_BFG", 10, 10, -1},
        {"MOD_BFG_SPLASH", 10, 6, -1},
        {"MOD_TELEFRAG", 11, 10, -1},
        // The world's means are the victim's own, whoever caused the death.
        {"MOD_FALLING", -7, 10, 7},
        {"MOD_LAVA", -8, 10, 8},
        {"MOD_TRIGGER_HURT", -9, 10, 9},
        {"MOD_WATER", -1, 10, -1},
        {"MOD_SLIME", -1, 10, -1},
        {"MOD_CRUSH", -1, 10, -1},
        {"MOD_TARGET_LASER", -1, 10, -1},
        {"MOD_SUICIDE", -1, 10, -1},
        // The console's messages for these are not among those counted.
        {"MOD_UNKNOWN", -1, 10, -1},
        {"MOD_GRAPPLE", -1, 10, -1},
        {"MOD_NAIL", -1, 10, -1},
        {"MOD_CHAINGUN", -1, 10, -1},
        {"MOD_JUICED", -1, 10, -1},
        {"MOD_KAMIKAZE", -1, -1, -1},
        {"MOD_PROXIMITY_MINE", -1, -1, -1},
        {"MOD_OF_SOME_MOD", -1, 10, -1},
    };
    auto expect = [](Obituary got, int index, LineKind kind, std::string_view what) {
        if (index == -1) {
            EXPECT_EQ(got.kind, LineKind::None) << what;
            return;
        }
        EXPECT_EQ(got.kind, kind) << what;
        EXPECT_EQ(got.index, index) << what;
    };
    for (const MeansCase& c : cases) {
        const std::string what(c.means);
        // A negative byPlayer: another player's kill by a means of the world is the victim's.
        if (c.byPlayer < -1) {
            expect(ObituaryOf(c.means, 3, 1), -c.byPlayer, LineKind::SelfKill, what + " by player");
        } else {
            expect(ObituaryOf(c.means, 3, 1), c.byPlayer, LineKind::KillOrCapture,
                   what + " by player");
        }
        expect(ObituaryOf(c.means, 1, 1), c.ofSelf, LineKind::SelfKill, what + " of self");
        expect(ObituaryOf(c.means, 1022, 1), c.byWorld, LineKind::SelfKill, what + " by world");
        // Any number outside the clients is the world or a thing of it.
        expect(ObituaryOf(c.means, 64, 1), c.byWorld, LineKind::SelfKill, what + " by 64");
    }
    EXPECT_EQ(ObituaryOfFlag(2, 1).index, 12); // the BLUE flag
    EXPECT_EQ(ObituaryOfFlag(1, 1).index, 13); // the RED flag
    for (int event : {0, 2, 3})
        EXPECT_EQ(ObituaryOfFlag(2, event).kind, LineKind::None);
    EXPECT_EQ(ObituaryOfFlag(3, 1).kind, LineKind::None);
}

TEST(ServerLog, ReadInChunksItGivesTheGamesTheLinesGiveOneByOne) {
    TempDir folder;
    for (unsigned seed : {1u, 2u}) {
        const std::string log = MixedServerLog(seed, 9u << 20);
        WriteFile(folder / "games.log", log);
        const std::vector<PlainServerGame> plain = PlainServerGames(log);
        ASSERT_GT(plain.size(), 50u);
        std::uint64_t resumeAt = 0;
        // The whole games of a chunk counted into the sink's trees, or finished on the workers.
        for (bool batched : {false, true}) {
            const std::vector<PlainServerGame> read =
                ReadServerGames(folder / "games.log", 0, &resumeAt, batched);
            ASSERT_EQ(read.size(), plain.size()) << seed;
            for (std::size_t g = 0; g < plain.size(); ++g)
                ASSERT_EQ(read[g], plain[g]) << "seed " << seed << ", game " << g;
        }
        // The game still under way is read again next time, from its InitGame line.
        EXPECT_EQ(log.substr(resumeAt).find("InitGame: \\sv_floodProtect\\1\\sv_hostname\\Running"),
                  7u);
        EXPECT_TRUE(ReadServerGames(folder / "games.log", resumeAt).empty());
    }
}

// Two workers for nine chunks: each reads many chunks into its one buffer, and what a chunk's
// counts name must outlive the bytes it was read from until the chunk is handed over.
TEST(ServerLog, FewerWorkersThanChunksGiveTheSameGames) {
    SKIP_WITHOUT_POSIX("a thread's cores, for fewer workers than chunks");
    TempDir folder;
    const std::string log = MixedServerLog(3, 9u << 20);
    WriteFile(folder / "games.log", log);
    const std::vector<PlainServerGame> plain = PlainServerGames(log);
    const TwoCores cores;
    for (bool batched : {false, true})
        EXPECT_TRUE(ReadServerGames(folder / "games.log", 0, nullptr, batched) == plain)
            << "batched " << batched;
}

TEST(ServerLog, AGameIsKnownByItsLinesWithOrWithoutTheClock) {
    TempDir folder;
    WriteFile(folder / "games.log", ReadFile(ServerFixture("dm/games.log")));
    const std::vector<PlainServerGame> fromGames = ReadServerGames(folder / "games.log");
    const std::vector<PlainServerGame> fromConsole =
        ReadServerGames(ServerFixture("dm/qconsole.log"));
    ASSERT_EQ(fromGames.size(), 6u);
    EXPECT_EQ(fromGames, fromConsole);
    EXPECT_EQ(fromGames, PlainServerGames(ReadFile(folder / "games.log")));
    EXPECT_EQ(fromGames[0].identity.server, "^3Frag^7Yard DM");
    EXPECT_EQ(fromGames[0].identity.map, "oa_dm4");
    EXPECT_EQ(fromGames[0].identity.timestamp.size(), 19u);
    for (std::size_t g = 1; g < fromGames.size(); ++g)
        EXPECT_NE(fromGames[g].identity, fromGames[g - 1].identity);
}

TEST(ServerLog, KindOfLogByTheFirstLineThatTells) {
    TempDir folder;
    auto kind = [&](const std::string& text) {
        WriteFile(folder / "log", text);
        auto file = platform::File::Open(folder / "log", platform::OpenMode::Read);
        return KindOfLog(file.value, text.size()).value;
    };
    EXPECT_EQ(kind(ReadFile(ServerFixture("dm/games.log"))), LogKind::Server);
    EXPECT_EQ(kind(ReadFile(ServerFixture("crash/qconsole.log"))), LogKind::Server);
    EXPECT_EQ(kind(Log({"chatter", std::string(GameStart), "InitGame: \\a\\b"})), LogKind::Console);
    EXPECT_EQ(kind(Log({"chatter", "  0:00 InitGame: \\a\\b", std::string(GameStart)})),
              LogKind::Server);
    // Far into the log, and as its last line without a line end.
    EXPECT_EQ(kind(std::string(300000, 'x') + "\nInitGame: \\a"), LogKind::Server);
    EXPECT_EQ(kind(""), LogKind::Undecided);
    EXPECT_EQ(kind("nothing that tells\n"), LogKind::Undecided);
}

} // namespace
} // namespace fragtally

// SPDX-License-Identifier: GPL-3.0-or-later
// A server's log through the Parse Log command: the real logs recorded with ioq3ded, a log that
// grows while it is read, cut back or replaced, copies of it, and passes killed at every write.
#include "LogFixtures.h"
#include "ServerFixtures.h"
#include "fragtally/core/ParseLogCommand.h"
#include "fragtally/core/TotalsMark.h"
#include "platform/testsupport/TestSupport.h"

#include <atomic>
#include <cstdio>
#include <gtest/gtest.h>
#include <map>
#include <random>
#include <regex>
#ifndef _WIN32
#include <csignal>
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

// A player's figures in one game, as the test counts them from the raw lines.
struct Figures {
    KillCounters kills{};
    SuicideCounters suicides{};
    std::map<std::string, std::int32_t> victims;
    bool operator==(const Figures&) const = default;
};
using GameFigures = std::map<std::string, Figures>;

// The games of a real server log counted straight from its Kill:, ClientUserinfoChanged: and
// CTF: lines with regular expressions and the console's obituaries written out as a table of
// their own: what the reader, its chunks and its tallies must come to.
std::vector<GameFigures> CountedFromTheLines(const fs::path& log) {
    static const std::map<std::string, Kill> ByWeapon{
        {"MOD_GAUNTLET", Gauntlet},     {"MOD_MACHINEGUN", MachineGun},   {"MOD_SHOTGUN", Shotgun},
        {"MOD_GRENADE", Grenades},      {"MOD_GRENADE_SPLASH", Grenades}, {"MOD_ROCKET", Rockets},
        {"MOD_ROCKET_SPLASH", Rockets}, {"MOD_LIGHTNING", Lightening},    {"MOD_RAILGUN", Railgun},
        {"MOD_PLASMA", Plasma},         {"MOD_PLASMA_SPLASH", Plasma},    {"MOD_BFG", BFG},
        {"MOD_BFG_SPLASH", BFG},        {"MOD_TELEFRAG", Telefrags}};
    static const std::map<std::string, Suicide> OwnSplash{{"MOD_GRENADE_SPLASH", GrenadeSuicide},
                                                          {"MOD_ROCKET_SPLASH", RocketSuicide},
                                                          {"MOD_PLASMA_SPLASH", PlasmaSuicide},
                                                          {"MOD_BFG_SPLASH", BFGSuicide}};
    static const std::map<std::string, Suicide> Deadly{
        {"MOD_FALLING", Fell}, {"MOD_LAVA", Lava}, {"MOD_TRIGGER_HURT", Fog}};
    const std::regex init(R"(^ *\d+:\d\d InitGame: )"), shutdown(R"(^ *\d+:\d\d ShutdownGame:)");
    const std::regex userinfo(R"(^ *\d+:\d\d ClientUserinfoChanged: (\d+) n\\([^\\]*)\\)");
    const std::regex kill(R"(^ *\d+:\d\d Kill: (\d+) (\d+) \d+: .* by (MOD_[A-Z_]+)\r?$)");
    const std::regex capture(R"(^ *\d+:\d\d CTF: (\d+) [12] 1: )");

    std::vector<GameFigures> games;
    bool playing = false;
    GameFigures game;
    std::map<int, std::string> names;
    auto end = [&] {
        if (playing && !game.empty()) games.push_back(game);
        playing = false;
    };
    std::istringstream lines(ReadFile(log));
    for (std::string line; std::getline(lines, line);) {
        std::smatch m;
        if (std::regex_search(line, init)) {
            end();
            playing = true;
            game.clear();
            names.clear();
        } else if (std::regex_search(line, shutdown)) {
            end();
        } else if (!playing) {
        } else if (std::regex_search(line, m, userinfo)) {
            names[std::stoi(m[1])] = m[2];
        } else if (std::regex_search(line, m, capture)) {
            ++game[names.at(std::stoi(m[1]))].kills[Captures];
        } else if (std::regex_search(line, m, kill)) {
            const int killer = std::stoi(m[1]), victim = std::stoi(m[2]);
            const std::string means = m[3];
            const std::string& dead = names.at(victim);
            game[dead]; // every player killed is in the game
            if (killer == victim) {
                auto own = OwnSplash.find(means);
                ++game[dead].suicides[own == OwnSplash.end() ? SelfSuicide : own->second];
            } else if (Deadly.contains(means)) {
                ++game[dead].suicides[Deadly.at(means)];
            } else if (killer < 64 && ByWeapon.contains(means)) {
                Figures& by = game[names.at(killer)];
                ++by.kills[ByWeapon.at(means)];
                ++by.victims[dead];
            }
        }
    }
    return games; // a game still under way is not counted
}

// The stored games as the same figures, the victims who were never killed left out.
std::vector<GameFigures> StoredFigures(GameStore& store) {
    std::vector<GameFigures> games;
    const std::int32_t count = store.CountGames().value();
    for (std::int32_t n = 1; n <= count; ++n) {
        auto loaded = store.LoadGame(n);
        EXPECT_TRUE(loaded && *loaded) << n;
        if (!loaded || !*loaded) continue;
        std::vector<std::string> order;
        ForEachPlayer(**loaded, [&](const PlayerEntry& p) { order.push_back(p.Name); });
        GameFigures& game = games.emplace_back();
        ForEachPlayer(**loaded, [&](const PlayerEntry& p) {
            Figures& figures = game[p.Name];
            figures.kills = p.Kills;
            figures.suicides = p.Suicides;
            std::size_t v = 0;
            ForEachVictim(p, [&](const VictimEntry& victim) {
                if (victim.Count != 0) figures.victims[order[v]] = victim.Count;
                ++v;
            });
        });
    }
    return games;
}

// The folder's files: name and content; the mark of the totals only by its presence, since it
// names games.dat's file number and time.
[[maybe_unused]] std::map<std::string, std::string> Contents(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        files[name] = name == TotalsMarkFile ? "" : ReadFile(entry.path());
    }
    return files;
}

class ServerParseTest : public ::testing::Test {
protected:
    ParseResult Pass(const fs::path& log, GameStore& store) {
        LogBook book(store.GamesPath().parent_path());
        return ParseLogFileCommand(store, book, log.string(), "Major");
    }
    ParseResult Pass(const fs::path& log) { return Pass(log, store_); }
    ParseResult PassCopy(std::string_view fixture, std::string_view as = "games.log") {
        WriteFile(logs_ / as, ReadFile(ServerFixture(fixture)));
        return Pass(logs_ / as);
    }
    std::vector<LogSource> Sources() { return ReadLogSources(data_.path()).value(); }

    TempDir data_, logs_;
    GameStore store_{data_.path()};
};

TEST_F(ServerParseTest, RealLogsStoreTheCountsTheirKillLinesGive) {
    const std::vector<std::pair<std::string, std::size_t>> logs{
        {"dm/games.log", 6}, {"ctf/games.log", 3}, {"crash/games.log", 4}};
    std::vector<GameFigures> expected;
    for (const auto& [log, games] : logs) {
        const ParseResult result = Pass(ServerFixture(log));
        ASSERT_EQ(result.outcome, ParseOutcome::Read) << result.message;
        EXPECT_TRUE(result.server);
        EXPECT_EQ(result.gamesStored, static_cast<std::int32_t>(games)) << log;
        EXPECT_EQ(result.readTo, result.size) << log;
        const std::vector<GameFigures> counted = CountedFromTheLines(ServerFixture(log));
        EXPECT_EQ(counted.size(), games) << log;
        expected.insert(expected.end(), counted.begin(), counted.end());
    }
    const std::vector<GameFigures> stored = StoredFigures(store_);
    ASSERT_EQ(stored.size(), expected.size());
    for (std::size_t g = 0; g < stored.size(); ++g)
        EXPECT_TRUE(stored[g] == expected[g]) << "game " << g + 1;
    // What the fixtures are there for: kills by many weapons, the world's deaths, captures.
    Totals all;
    for (const GameFigures& game : stored)
        for (const auto& [name, figures] : game)
            AddTotals(all, {figures.kills, figures.suicides});
    for (Kill k : {MachineGun, Shotgun, Rockets, Railgun, Plasma, Telefrags, Captures})
        EXPECT_GT(all.Kills[k], 0) << KillTitles[k];
    for (Suicide s : {Fell, Lava, Fog, RocketSuicide})
        EXPECT_GT(all.Suicides[s], 0) << SuicideTitles[s];
    // The log stays where it is; totals.dat holds the configured player's games.
    EXPECT_TRUE(fs::exists(ServerFixture("dm/games.log")));
    EXPECT_EQ(store_.ReadTotals().value().Kills, store_.SumTotals("Major").value().Kills);
}

TEST_F(ServerParseTest, TheSameGamesFromTwoLogsOrTwoCopiesAreStoredOnce) {
    TempDir alone;
    GameStore fromGamesLog(alone.path());
    ASSERT_EQ(Pass(ServerFixture("dm/games.log"), fromGamesLog).gamesStored, 6);

    // The server's console log holds the same games.
    ParseResult result = Pass(ServerFixture("dm/qconsole.log"));
    ASSERT_EQ(result.outcome, ParseOutcome::Read) << result.message;
    EXPECT_EQ(result.gamesStored, 6);
    for (const std::string copy : {"games.log", "mirror.log"}) {
        result = PassCopy("dm/games.log", copy);
        EXPECT_EQ(result.gamesStored, 0) << copy;
        EXPECT_EQ(result.gamesKnown, 6) << copy;
    }
    EXPECT_EQ(ReadFile(data_ / "games.dat"), ReadFile(alone / "games.dat"));
    EXPECT_EQ(ReadFile(data_ / "games.dat.identities"), ReadFile(alone / "games.dat.identities"));
    // Read again, nothing new: the logs are read on from their ends.
    EXPECT_EQ(Pass(ServerFixture("dm/qconsole.log")).gamesKnown, 0);
    EXPECT_EQ(Sources().size(), 3u);
    for (const LogSource& source : Sources()) {
        EXPECT_EQ(source.kind, SourceKind::Server);
        EXPECT_EQ(source.games, 6) << source.path;
        EXPECT_EQ(source.read, fs::file_size(source.path)) << source.path;
    }
}

TEST_F(ServerParseTest, AGameUnderWayIsLeftForTheNextPass) {
    const std::string log = ReadFile(ServerFixture("dm/games.log"));
    std::size_t third = 0;
    for (int g = 0; g < 3; ++g)
        third = log.find("InitGame:", third + 1);
    const std::size_t third_line = log.rfind('\n', third) + 1;
    // Cut within the third game, within a line.
    const std::size_t cut = log.find("Kill:", third) + 10;
    WriteFile(logs_ / "games.log", log.substr(0, cut));
    ParseResult result = Pass(logs_ / "games.log");
    EXPECT_EQ(result.gamesStored, 2);
    EXPECT_EQ(result.readTo, third_line);
    EXPECT_EQ(Sources().at(0).read, third_line);

    WriteFile(logs_ / "games.log", log); // the same file, grown
    result = Pass(logs_ / "games.log");
    EXPECT_EQ(result.gamesStored, 4);
    EXPECT_EQ(result.gamesKnown, 0);
    EXPECT_EQ(Sources().at(0).games, 6);
    TempDir alone;
    GameStore whole(alone.path());
    Pass(ServerFixture("dm/games.log"), whole);
    EXPECT_EQ(ReadFile(data_ / "games.dat"), ReadFile(alone / "games.dat"));
}

TEST_F(ServerParseTest, ALogReadWhileAProcessAppendsToItStoresEachGameOnce) {
    SKIP_WITHOUT_POSIX("fork, for a server writing its log");
#ifndef _WIN32
    const std::string log =
        ReadFile(ServerFixture("dm/games.log")) + ReadFile(ServerFixture("ctf/games.log"));
    const fs::path path = logs_ / "games.log";
    WriteFile(path, "");
    // The writer appends a piece each time it is asked, the pass going on meanwhile.
    int ask[2], ready[2];
    ASSERT_EQ(::pipe(ask), 0);
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t writer = ::fork();
    if (writer == 0) {
        ::close(ask[1]);
        // Open from the start, as a server holds its log.
        std::FILE* out = std::fopen(path.c_str(), "ab");
        ::close(ready[0]);
        ::close(ready[1]);
        std::mt19937 random(7);
        std::size_t at = 0;
        char go;
        while (at < log.size() && ::read(ask[0], &go, 1) == 1) {
            const std::size_t piece = std::min<std::size_t>(1 + random() % 6000, log.size() - at);
            std::fwrite(log.data() + at, 1, piece, out);
            std::fflush(out);
            at += piece;
        }
        ::_exit(at == log.size() ? 0 : 1);
    }
    ::close(ask[0]);
    ::close(ready[1]);
    char none;
    ASSERT_EQ(::read(ready[0], &none, 1), 0); // the writer has the log open
    ::close(ready[0]);
    // Asking a writer that has gone fails instead of ending the test.
    const auto pipeWas = std::signal(SIGPIPE, SIG_IGN);
    std::int32_t stored = 0;
    for (int passes = 0;; ++passes) {
        ASSERT_LT(passes, 10000);
        const bool asked = ::write(ask[1], "!", 1) == 1;
        const ParseResult result = Pass(path);
        ASSERT_EQ(result.outcome, ParseOutcome::Read) << result.message;
        EXPECT_EQ(result.gamesKnown, 0);
        stored += result.gamesStored;
        if (!asked) break; // the writer has written it all and gone: this pass read it all
    }
    ::close(ask[1]);
    std::signal(SIGPIPE, pipeWas);
    int status = 0;
    ASSERT_EQ(::waitpid(writer, &status, 0), writer);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(stored, 9);
    TempDir alone;
    GameStore whole(alone.path());
    WriteFile(logs_ / "whole.log", log);
    Pass(logs_ / "whole.log", whole);
    EXPECT_EQ(ReadFile(data_ / "games.dat"), ReadFile(alone / "games.dat"));
    EXPECT_EQ(Sources().at(0).read, log.size());
#endif
}

TEST_F(ServerParseTest, ALogCutBackOrReplacedIsReadFromItsStartAndItsGamesKnown) {
    const std::string log = ReadFile(ServerFixture("crash/games.log"));
    ASSERT_EQ(PassCopy("crash/games.log").gamesStored, 4);
    const std::uint64_t inode = Sources().at(0).inode;

    // Cut back in place to its first game: read from its start, nothing new.
    const std::size_t second = log.find("InitGame:", log.find("ShutdownGame:"));
    {
        std::FILE* out = std::fopen((logs_ / "games.log").string().c_str(), "wb");
        std::fwrite(log.data(), 1, second - 7, out);
        std::fclose(out);
    }
    ParseResult result = Pass(logs_ / "games.log");
    EXPECT_EQ(result.gamesStored, 0);
    EXPECT_EQ(result.gamesKnown, 1);
    EXPECT_EQ(Sources().at(0).inode, inode);
    EXPECT_EQ(Sources().at(0).read, second - 7);
    EXPECT_EQ(Sources().at(0).games, 1);

    // Another file in its place (rotated): read from its start.
    WriteFile(logs_ / "rotated.log", ReadFile(ServerFixture("dm/games.log")));
    fs::rename(logs_ / "rotated.log", logs_ / "games.log");
    result = Pass(logs_ / "games.log");
    EXPECT_EQ(result.gamesStored, 6);
    EXPECT_EQ(store_.CountGames().value(), 10);
    EXPECT_NE(Sources().at(0).inode, inode);
    EXPECT_EQ(Sources().size(), 1u);
}

TEST_F(ServerParseTest, AServerConsoleLogWrittenAnewAtARestartIsReadFromItsStart) {
    // The first run's console log: its second game was cut off by the kill and never ended.
    EXPECT_EQ(PassCopy("crash/qconsole-first.log", "qconsole.log").gamesStored, 1);
    // The server started again and wrote its console log anew, in the same file.
    {
        const std::string second = ReadFile(ServerFixture("crash/qconsole.log"));
        std::FILE* out = std::fopen((logs_ / "qconsole.log").string().c_str(), "wb");
        std::fwrite(second.data(), 1, second.size(), out);
        std::fclose(out);
    }
    ParseResult result = Pass(logs_ / "qconsole.log");
    EXPECT_EQ(result.gamesStored, 2);
    EXPECT_EQ(result.gamesKnown, 0);
    // games.log of the same server holds all four, the killed one ended by the restart.
    result = Pass(ServerFixture("crash/games.log"));
    EXPECT_EQ(result.gamesStored, 1);
    EXPECT_EQ(result.gamesKnown, 3);
    EXPECT_EQ(store_.CountGames().value(), 4);
}

// A pass of either kind killed at every write that reaches the disk, the book's as the store's:
// the next pass leaves both folders as one pass that was never killed.
TEST_F(ServerParseTest, APassKilledAtAnyWriteLeavesEveryGameStoredOnce) {
    SKIP_WITHOUT_POSIX("fork, to kill a pass at each of its writes");
#ifndef _WIN32
    std::string console;
    for (int g = 0; g < 300; ++g)
        console += std::string(GameStart) + "\n" +
                   KillLine("P" + std::to_string(g % 7), g % 14, "Major") + "\n";
    const std::vector<std::pair<std::string, std::string>> logs{
        {"games.log", MixedServerLog(5, 3u << 20)}, {"qconsole.log", console}};
    for (const auto& [name, text] : logs) {
        const fs::path log = logs_ / name;
        // The log stays the same file: a server's is never moved, a console log is put back.
        WriteFile(log, text);
        auto reset = [&] {
            fs::remove_all(data_.path());
            fs::create_directories(data_.path());
            if (fs::exists(logs_ / "qconsole000.log")) fs::rename(logs_ / "qconsole000.log", log);
        };
        reset();
        const ParseResult done = Pass(log);
        ASSERT_EQ(done.outcome, ParseOutcome::Read) << done.message;
        ASSERT_GT(done.gamesStored, 20);
        const std::map<std::string, std::string> data = Contents(data_.path());
        const std::map<std::string, std::string> kept = Contents(logs_.path());

        bool finished = false;
        for (int step = 1; !finished; ++step) {
            ASSERT_LT(step, 200);
            reset();
            const pid_t child = ::fork();
            if (child == 0) {
                GameStore store(data_.path());
                LogBook book(data_.path());
                std::atomic<int> steps = 0; // the book's writes and the store's may go together
                auto hook = [&] {
                    if (++steps == step) ::raise(SIGKILL);
                };
                store.SetStepHook(hook);
                book.SetStepHook(hook);
                const ParseResult result = ParseLogFileCommand(store, book, log.string(), "Major");
                ::_exit(result.outcome == ParseOutcome::Read ? 0 : 1);
            }
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            finished = WIFEXITED(status);
            if (finished) {
                ASSERT_EQ(WEXITSTATUS(status), 0);
            }
            // The next pass stores what the one killed did not, and nothing twice; a console
            // log the killed pass archived is no more to be read.
            GameStore next(data_.path());
            const ParseResult again = Pass(log, next);
            ASSERT_TRUE(again.outcome == ParseOutcome::Read ||
                        (again.outcome == ParseOutcome::NoLogFile && name == "qconsole.log"))
                << again.message;
            if (again.outcome == ParseOutcome::NoLogFile) {
                ASSERT_TRUE(next.RebuildTotals("Major"));
            }
            for (const auto& [folder, expected] :
                 {std::pair{data_.path(), data}, std::pair{logs_.path(), kept}}) {
                const std::map<std::string, std::string> now = Contents(folder);
                for (const auto& [file, bytes] : expected)
                    EXPECT_TRUE(now.count(file) && now.at(file) == bytes)
                        << name << ", step " << step << ": " << file;
                for (const auto& [file, bytes] : now)
                    EXPECT_TRUE(expected.count(file)) << name << ", step " << step << ": " << file;
            }
        }
    }
#endif
}

TEST_F(ServerParseTest, IdentitiesOfGamesNeverCountedAreForgottenBeforeAConsolePass) {
    // What a server pass killed just before games.dat took its game leaves.
    ASSERT_EQ(PassCopy("dm/games.log").gamesStored, 6);
    const std::string identities = ReadFile(data_ / "games.dat.identities");
    fs::remove(data_ / "games.dat");
    fs::remove(data_ / "games.dat.sources");
    WriteFile(logs_ / "qconsole.log", Log({std::string(GameStart), KillLine("B", 8, "A")}));
    ParseResult result = Pass(logs_ / "qconsole.log");
    ASSERT_EQ(result.outcome, ParseOutcome::Read) << result.message;
    EXPECT_EQ(ReadGameIdentities(data_.path(), 1).value().size(), 0u);
    // The server's games are stored again, after the console's.
    result = Pass(logs_ / "games.log");
    EXPECT_EQ(result.gamesStored, 6);
    EXPECT_EQ(ReadGameIdentities(data_.path(), 7).value().front().game, 2);
    EXPECT_NE(ReadFile(data_ / "games.dat.identities"), identities);
}

TEST_F(ServerParseTest, DamagedBookFilesAreRefusedAndNamed) {
    ASSERT_EQ(PassCopy("crash/games.log").gamesStored, 4);
    const std::string games = ReadFile(data_ / "games.dat");
    for (const std::string file : {"games.dat.identities", "games.dat.sources"}) {
        const std::string good = ReadFile(data_ / file);
        WriteFile(data_ / file, good.substr(0, good.size() - 3));
        for (const fs::path& log : {ServerFixture("dm/games.log"), logs_ / "qconsole.log"}) {
            WriteFile(logs_ / "qconsole.log", Log({std::string(GameStart), KillLine("B", 8, "A")}));
            const ParseResult result = Pass(log);
            EXPECT_EQ(result.outcome, ParseOutcome::Failed) << file;
            EXPECT_EQ(result.message.rfind((data_ / file).string() + " is damaged: ", 0), 0u)
                << result.message;
            EXPECT_NE(result.message.find("Remove it to go on"), std::string::npos);
            EXPECT_EQ(ReadFile(data_ / "games.dat"), games);
        }
        EXPECT_TRUE(fs::exists(logs_ / "qconsole.log"));
        WriteFile(data_ / file, good);
    }
    EXPECT_EQ(Pass(ServerFixture("dm/games.log")).gamesStored, 6);
}

TEST(GameIdentities, TheFilesReadBackAsTheyWereWritten) {
    IdentityList list{3, {}};
    list.stored.push_back(
        {1, {"^1Clan\tServer%", "oa_dm1", "2026-12-21 19:38:25", 0x0123456789abcdefull}});
    list.stored.push_back({3, {"", "", "", ~0ull}});
    EXPECT_EQ(DecodeIdentities(EncodeIdentities(list)), list);
    const std::string text = EncodeIdentities(list);
    EXPECT_NE(text.find("^1Clan%09Server%25\n"), std::string::npos);
    // Written whole or not at all: a file cut within a line is damaged.
    for (std::size_t cut = 0; cut < text.size(); ++cut)
        if (cut == 0 || text[cut - 1] != '\n') {
            EXPECT_FALSE(DecodeIdentities(text.substr(0, cut))) << cut;
        }
    IdentityList unordered = list;
    std::swap(unordered.stored[0], unordered.stored[1]);
    EXPECT_FALSE(DecodeIdentities(EncodeIdentities(unordered)));

    std::vector<LogSource> sources(2);
    sources[0] = {SourceKind::Server, "/srv/q3/games\n.log", 12345, 7, 65024, 99, 0xfeedull, {}};
    sources[1] = {SourceKind::Console,      "/home/p/qconsole.log", 77, 2, 0, 0, 0,
                  "/home/p/qconsole003.log"};
    EXPECT_EQ(DecodeSources(EncodeSources(sources)), sources);
    const std::string listed = EncodeSources(sources);
    for (std::size_t cut = 0; cut < listed.size(); ++cut)
        if (cut == 0 || listed[cut - 1] != '\n') {
            EXPECT_FALSE(DecodeSources(listed.substr(0, cut))) << cut;
        }
}

} // namespace
} // namespace fragtally

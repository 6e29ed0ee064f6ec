// SPDX-License-Identifier: GPL-3.0-or-later
#include "ServerFixtures.h"

#include "LogFixtures.h"
#include "fragtally/core/GameMerger.h"
#include "fragtally/core/ServerLines.h"

#include <array>
#include <map>
#include <random>

namespace fragtally::testing {

// Writes server logs and reads them back in two ways that can be compared. The line builders
// supply MixedServerLog with its events, drawn from a seed. PlainServerGames works through a log
// in memory one line at a time, while ReadServerGames runs ReadServerLog on a file and records
// what reaches its sink, directly or through batches. Both ways reduce a game to its Shape and its
// identity, so a plain comparison of the two lists shows any difference.
std::filesystem::path ServerFixture(std::string_view name) {
    return std::filesystem::path(SUITE_TEST_DATA_DIR) / "server" / name;
}

// The values are pasted in as they are, so a backslash in one would start a new key.
// PlainServerGames takes a game's identity from sv_hostname, mapname and g_timestamp, and the
// whole line goes into the digest.
std::string InitGameLine(std::string_view server, std::string_view map,
                         std::string_view timestamp) {
    return "InitGame: \\sv_floodProtect\\1\\sv_hostname\\" + std::string(server) +
           "\\g_gametype\\0\\mapname\\" + std::string(map) + "\\gamename\\baseoa\\g_timestamp\\" +
           std::string(timestamp);
}

std::string UserinfoLine(int client, std::string_view name) {
    return "ClientUserinfoChanged: " + std::to_string(client) + " n\\" + std::string(name) +
           "\\t\\0\\model\\sarge\\hmodel\\sarge\\c1\\4\\c2\\5\\hc\\100\\w\\0\\l\\0\\skill\\ "
           "5.00\\tt\\0\\tl\\0\\id\\";
}

std::string ServerKillLine(int killer, int victim, std::string_view means,
                           std::string_view killerName, std::string_view victimName) {
    // The game module's own numbers for the means differ between builds; the reader takes the
    // name.
    return "Kill: " + std::to_string(killer) + " " + std::to_string(victim) +
           " 7: " + std::string(killerName) + " killed " + std::string(victimName) + " by " +
           std::string(means);
}

// The numbers after the client are the team of the flag, 2 for BLUE and 1 for RED, and the event,
// 1 for a capture.
std::string CaptureFlagLine(int client, std::string_view name, bool blueFlag) {
    return "CTF: " + std::to_string(client) + (blueFlag ? " 2 1: " : " 1 1: ") + std::string(name) +
           " captured the " + (blueFlag ? "BLUE" : "RED") + " flag!";
}

std::string MixedServerLog(unsigned seed, std::size_t bytes) {
    std::mt19937 random(seed);
    // `n` must not be 0, as it is the divisor. Results run from 0 to n - 1.
    auto below = [&](unsigned n) { return static_cast<int>(random() % n); };
    // Some names contain the words that separate the parts of a kill line, others have colour
    // codes or spaces. The two long ones share their first 63 characters, so a reader that cuts
    // names there sees them as equal.
    const std::vector<std::string> names{"Sarge",
                                         "^1Fr^6ag^7Master",
                                         "Ang el yss",
                                         "Major killed Minor",
                                         "Mr by Night",
                                         "x",
                                         std::string(70, 'L'),
                                         std::string(63, 'L') + "tail",
                                         "^2Gar^3goyle",
                                         "Visor",
                                         "Tank Jr",
                                         "Doom"};
    const std::array<std::string_view, 26> means{
        "MOD_SHOTGUN",        "MOD_GAUNTLET",     "MOD_MACHINEGUN",    "MOD_GRENADE",
        "MOD_GRENADE_SPLASH", "MOD_ROCKET",       "MOD_ROCKET_SPLASH", "MOD_PLASMA",
        "MOD_PLASMA_SPLASH",  "MOD_RAILGUN",      "MOD_LIGHTNING",     "MOD_BFG",
        "MOD_BFG_SPLASH",     "MOD_WATER",        "MOD_SLIME",         "MOD_LAVA",
        "MOD_CRUSH",          "MOD_TELEFRAG",     "MOD_FALLING",       "MOD_SUICIDE",
        "MOD_TARGET_LASER",   "MOD_TRIGGER_HURT", "MOD_GRAPPLE",       "MOD_KAMIKAZE",
        "MOD_UNKNOWN",        "MOD_OF_A_MOD"};
    const std::array<std::string_view, 7> chatter{
        "Item: 3 weapon_rocketlauncher",
        "say: Sarge: gg",
        "PlayerScore: 2 5: Visor now has 5 points",
        "Award: 0 2: Sarge gained the IMPRESSIVE award!",
        "Exit: Fraglimit hit.",
        "broadcast: print \"Sarge^7 captured the BLUE flag!\\n\"",
        "------------------------------------------------------------"};

    // A kill before the first InitGame line belongs to no game and must not be counted.
    std::string log = ServerKillLine(1, 2, "MOD_ROCKET", "Before", "Game") + "\n";
    int seconds = 0;
    auto line = [&](const std::string& text) {
        ++seconds;
        const int minutes = seconds / 60;
        std::string clock = std::to_string(minutes);
        // Pads the minutes to three columns, so second 75 gives "  1:15". The test on `minutes`
        // also keeps the unsigned subtraction from wrapping once the minutes have more than three
        // digits.
        clock.insert(0, minutes < 100 ? 3 - clock.size() : 0, ' ');
        log += clock + ":" + std::to_string(seconds % 60 / 10) + std::to_string(seconds % 10) +
               " " + text + (below(40) == 0 ? "\r\n" : "\n");
    };
    // The size is checked only between games, so the log can exceed `bytes` by the rest of its
    // last game and the lines added after the loop.
    for (int game = 0; log.size() < bytes; ++game) {
        seconds = 0;
        line(InitGameLine("^3Frag^7Yard " + std::to_string(below(3)),
                          "oa_dm" + std::to_string(below(4)),
                          "2026-12-21 19:" + std::to_string(10 + below(50)) + ":" +
                              std::to_string(10 + below(50))));
        // Short games mostly; now and then one that runs through several chunks.
        const int events = below(30) == 0 ? 15000 + below(30000) : 5 + below(60);
        std::map<int, std::string> playing;
        const int players = 2 + below(14);
        for (int c = 0; c < players; ++c) {
            playing[c] =
                names[static_cast<std::size_t>(below(static_cast<unsigned>(names.size())))] +
                (below(2) ? std::to_string(c) : "");
            line(UserinfoLine(c, playing[c]));
        }
        // Gives 0 to `players`. The highest number has no userinfo line at first, though a later
        // name change may give it one.
        auto someone = [&] { return below(static_cast<unsigned>(players + 1)); }; // one unknown
        // Looking with count first matters: playing[c] alone would add an empty name for an
        // unknown client.
        auto nameOf = [&](int c) { return playing.count(c) ? playing[c] : "Stranger"; };
        for (int e = 0; e < events; ++e) {
            // Of 100 draws, 45 are kills, 3 flag events, 2 userinfo lines, 1 a malformed line and
            // 49 chatter.
            const int kind = below(100);
            if (kind < 45) {
                const int victim = someone();
                // One kill in eight is by the world, whose number 1022 lies outside the clients. A
                // sixth of the others are suicides, and someone() may also happen to pick the
                // victim.
                const int killer = below(8) == 0 ? 1022 : below(6) == 0 ? victim : someone();
                line(ServerKillLine(killer, victim,
                                    means[static_cast<std::size_t>(below(means.size()))],
                                    killer == 1022 ? "<world>" : nameOf(killer), nameOf(victim)));
            } else if (kind < 48) {
                const int c = someone();
                // The event drawn here can be 1, which counts as a capture even though the words
                // say "got".
                line(below(3) ? CaptureFlagLine(c, nameOf(c), below(2))
                              : "CTF: " + std::to_string(c) + " 1 " + std::to_string(below(4)) +
                                    ": " + nameOf(c) + " got the RED flag!");
            } else if (kind < 50) {
                // A new name, or a new player.
                const int c = below(16);
                playing[c] =
                    names[static_cast<std::size_t>(below(static_cast<unsigned>(names.size())))] +
                    "~" + std::to_string(e % 7);
                line(UserinfoLine(c, playing[c]));
            } else if (kind < 51) {
                line(below(2) ? "Kill: 3 1" : "ClientUserinfoChanged: x n\\Nobody");
            } else {
                line(std::string(chatter[static_cast<std::size_t>(below(chatter.size()))]));
            }
        }
        // 0 leaves the game to be ended by the next InitGame line, and 1 puts a kill between two
        // games, where it must not count.
        const int end = below(10);
        if (end == 0) continue; // stopped without a ShutdownGame line
        line(std::string(ShutdownLine));
        if (end == 1) line(ServerKillLine(0, 1, "MOD_RAILGUN", "Between", "Games"));
    }
    // A game under way, and a line still being written.
    line(InitGameLine("Running", "oa_dm1", "2026-12-21 23:59:59"));
    line(UserinfoLine(0, "Late"));
    // Client 1 has sent no userinfo in this game, so only the line itself names the victim.
    line(ServerKillLine(0, 1, "MOD_RAILGUN", "Late", "Comer"));
    log += "  9:99 Kill: 0 1 10: Late killed Com";
    return log;
}

std::vector<PlainServerGame> PlainServerGames(std::string_view log, std::size_t from) {
    std::vector<PlainServerGame> games;
    bool playing = false;
    PlayerIndex index;
    GameIdentity identity;
    LineDigest digest;
    std::map<int, std::string> known;
    // The name from the last userinfo line wins over the spelling in the event line, which can be
    // ambiguous. "Major killed Minor killed Visor" splits at the first " killed " into "Major" and
    // "Minor killed Visor". The spelling serves only when the client is unknown or its name is
    // empty.
    auto name = [&](int client, std::string_view spelled) -> std::string {
        auto found = known.find(client);
        return found == known.end() || found->second.empty() ? std::string(spelled) : found->second;
    };
    // Does nothing when no game is open, so a ShutdownGame line followed by InitGame gives the
    // game once. Shape must be drawn before FreeIndex, which also runs for a game that is dropped
    // for having no victims.
    auto end = [&] {
        if (!playing) return;
        playing = false;
        identity.digest = digest.Value();
        if (CompleteVictims(index) > 0) games.push_back({Shape(index), identity});
        FreeIndex(index);
    };
    for (std::size_t begin = from; begin < log.size();) {
        const std::size_t nl = log.find('\n', begin);
        // Leaves without calling end(), so a game still under way is not returned.
        if (nl == std::string_view::npos) break; // still being written
        std::string_view text = log.substr(begin, nl - begin);
        begin = nl + 1;
        // Taken off before the line is read, so both kinds of line end give the same digest.
        if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
        const ServerLine line = ReadServerLine(text);
        switch (line.kind) {
        case ServerLineKind::None:
            // Skips the digest as well, so chatter and malformed lines do not change a game's
            // identity.
            continue;
        case ServerLineKind::InitGame:
            end();
            playing = true;
            // The 0 stands in for the digest, which end() fills in once the game's lines have been
            // added.
            identity = {std::string(InfoValue(line.info, "sv_hostname")),
                        std::string(InfoValue(line.info, "mapname")),
                        std::string(InfoValue(line.info, "g_timestamp")), 0};
            digest = {};
            // line.text comes without the clock, so logs with and without it give equal digests.
            digest.Add(line.text);
            // Client numbers are given out anew in each game, so no name may carry over.
            known.clear();
            continue;
        case ServerLineKind::ShutdownGame:
            end();
            continue;
        default:
            break;
        }
        if (!playing) continue;
        digest.Add(line.text);
        if (line.kind == ServerLineKind::Userinfo) {
            if (line.client >= 0 && line.client < MaxClients)
                known[line.client] = std::string(InfoValue(line.info, "n"));
            continue;
        }
        if (line.kind == ServerLineKind::Flag) {
            const Obituary capture = ObituaryOfFlag(line.team, line.event);
            const std::string capturer = name(line.client, NameOfFlag(line.names));
            // A capture is counted as a kill with the capturer on both sides.
            if (capture.kind != LineKind::None) CountKill(index, capture.index, capturer, capturer);
            continue;
        }
        const Obituary obituary = ObituaryOf(line.means, line.client, line.victim);
        const auto [killerSpelled, victimSpelled] = NamesOfKill(line.names);
        const std::string victim = name(line.victim, victimSpelled);
        // The killer is left out here: a fall caused by another player is still charged to the
        // victim alone. An obituary of kind None counts nothing.
        if (obituary.kind == LineKind::SelfKill) CountSuicide(index, obituary.index, victim);
        if (obituary.kind == LineKind::KillOrCapture)
            CountKill(index, obituary.index, name(line.client, killerSpelled), victim);
    }
    return games;
}

namespace {

// A game laid out as one section, merged into trees as the lines would build them, drawn.
std::string ShapeOf(const GameSection& game) {
    PlayerIndex index;
    GameMerger merger{index};
    merger.Merge(game);
    // An empty shape marks a game without players. The drawing is a string of its own, so it
    // outlasts Recycle.
    std::string shape = merger.CompleteVictims() > 0 ? Shape(index) : "";
    merger.Recycle();
    return shape;
}

// A chunk's whole games, each drawn on the worker.
struct RecordingServerBatch : ServerBatch {
    RecordingServerSink& sink;
    std::vector<std::string> shapes; // "" for a game without players

    explicit RecordingServerBatch(RecordingServerSink& to) : sink(to) {}
    void Clear() override { shapes.clear(); }
    // Empty shapes are stored too, because Hand pairs shapes with identities by position. With
    // shapes "x", "" and "y", the first and third identities are recorded.
    void Finish(const GameSection& game) override { shapes.push_back(ShapeOf(game)); }
    platform::Status Hand(std::span<const GameIdentity> identities) override {
        if (identities.size() != shapes.size()) return platform::Failure{"games and identities"};
        for (std::size_t g = 0; g < shapes.size(); ++g)
            if (!shapes[g].empty()) sink.games.push_back({shapes[g], identities[g]});
        return {};
    }
};

} // namespace

// The batch keeps a reference to this sink, which must therefore outlive it.
std::unique_ptr<ServerBatch> RecordingServerSink::MakeBatch() {
    if (!batched) return nullptr;
    return std::make_unique<RecordingServerBatch>(*this);
}

platform::Status RecordingServerSink::OnServerGame(const GameIdentity& identity,
                                                   const GameSection& game) {
    games.push_back({ShapeOf(game), identity});
    return {};
}

// A log that cannot be opened gives an empty list and leaves *resumeAt as it was.
std::vector<PlainServerGame> ReadServerGames(const std::filesystem::path& path, std::uint64_t from,
                                             std::uint64_t* resumeAt, bool batched) {
    platform::Io<platform::File> log = platform::File::Open(path, platform::OpenMode::Read);
    if (!log) return {};
    RecordingServerSink sink;
    sink.batched = batched;
    const ServerRead read = ReadServerLog(log.value, from, std::filesystem::file_size(path), sink);
    if (resumeAt) *resumeAt = read.resumeAt;
    return sink.games;
}

} // namespace fragtally::testing

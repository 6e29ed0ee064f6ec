// SPDX-License-Identifier: GPL-3.0-or-later
#include "LogGenerator.h"

#include "fragtally/core/Classify.h"

#include <array>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace bench {

namespace {

// A xorshift generator: the sequence follows from the seed alone and is the same on every machine,
// which is what makes a log repeatable. Each call moves it on, so one more or one fewer call
// anywhere changes all of the log that comes after.
class Random {
public:
    // The 1 keeps seed 0 from giving the state 0, from which the shifts could never get away.
    explicit Random(std::uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 1) {}
    std::uint64_t Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 7;
        state_ ^= state_ << 17;
        return state_;
    }
    // From 0 to n - 1; n must not be 0.
    std::size_t Below(std::size_t n) { return static_cast<std::size_t>(Next() % n); }
    // Both ends are included: Between(2, 16) adds 0 to 14 to 2.
    int Between(int low, int high) {
        return low + static_cast<int>(Below(static_cast<std::size_t>(high - low + 1)));
    }

private:
    std::uint64_t state_;
};

constexpr std::array<std::string_view, 24> BaseNames{
    "Razor", "Visor",  "Sarge",  "Doom",   "Anarki",    "Klesk",  "Xaero", "Hunter",
    "Orbb",  "Slash",  "Major",  "Bones",  "Grunt",     "Lucy",   "Mynx",  "Keel",
    "Uriel", "Ranger", "Sorlag", "Daemia", "Bitterman", "Phobos", "Wrack", "Tank Jr"};

// A player name as players colour theirs: a few colour codes inside, sometimes none.
std::string ColouredName(Random& random, std::size_t base) {
    // Numbers from 24 on go round the list again and get the round as a suffix below: 30 gives
    // "Xaero" and 30 / 24 = 1, so "Xaero1". A game takes at most 16 numbers in a row, so its
    // players have different names even without their colours.
    std::string_view plain = BaseNames[base % BaseNames.size()];
    std::string name;
    const int style = static_cast<int>(random.Below(4));
    for (std::size_t i = 0; i < plain.size(); ++i) {
        // Style 0 leaves the name plain; 1, 2 and 3 put a code before every second, third or
        // fourth character, beginning with the first. "Razor" in style 2 gets codes before 'R' and
        // 'o', as in "^4Raz^1or".
        if (style > 0 && i % static_cast<std::size_t>(style + 1) == 0) {
            name += '^';
            // The digit can be 7, so a name may itself hold the "^7" that follows names in the
            // console's lines.
            name += static_cast<char>('0' + random.Below(8));
        }
        name += plain[i];
    }
    if (base >= BaseNames.size()) name += std::to_string(base / BaseNames.size());
    return name;
}

// Written once at the head of each game. The "finished R_Init" line is the one by which a reader
// tells that a game begins, so there must be exactly one in here.
constexpr std::array<std::string_view, 10> Startup{
    "------ Server Initialization ------",
    "Server: q3dm17",
    "Hunk_Clear: reset the hunk ok",
    "----- R_Init -----",
    "Initializing OpenGL subsystem",
    "GL_RENDERER: Mesa DRI Intel(R) HD Graphics",
    "PIXELFORMAT: color(32-bits) Z(24-bit) stencil(8-bits)",
    "Initializing Shaders",
    "----- finished R_Init -----",
    "Loading vm file vm/cgame.qvm...",
};

// None of these holds "^7" or "finished R_Init", so they add to the bytes to be read but not to
// the counts or the games.
constexpr std::array<std::string_view, 8> Chatter{
    "Sound memory manager started",
    "Item: 3 weapon_rocketlauncher",
    "ClientBegin: 4",
    "Loading vm file vm/ui.qvm...",
    "VM file ui compiled to 1181276 bytes of code",
    "^3Fraglimit hit.",
    "broadcast: print \"Timelimit hit.\\n\"",
    "]\\bind mouse2 +attack",
};

constexpr std::array<std::string_view, 6> Sayings{"gg",  "nice shot", "lag!",
                                                  "brb", "rematch?",  "who took the quad"};

// Picked without regard to who kills whom, so the log also holds pairs that are rare in play, such
// as one player killing another by MOD_FALLING.
constexpr std::array<std::string_view, 24> Means{
    "MOD_SHOTGUN",        "MOD_GAUNTLET",     "MOD_MACHINEGUN",    "MOD_GRENADE",
    "MOD_GRENADE_SPLASH", "MOD_ROCKET",       "MOD_ROCKET_SPLASH", "MOD_PLASMA",
    "MOD_PLASMA_SPLASH",  "MOD_RAILGUN",      "MOD_LIGHTNING",     "MOD_BFG",
    "MOD_BFG_SPLASH",     "MOD_WATER",        "MOD_SLIME",         "MOD_LAVA",
    "MOD_CRUSH",          "MOD_TELEFRAG",     "MOD_FALLING",       "MOD_SUICIDE",
    "MOD_TARGET_LASER",   "MOD_TRIGGER_HURT", "MOD_GRAPPLE",       "MOD_UNKNOWN"};

constexpr std::array<std::string_view, 6> Items{"weapon_rocketlauncher", "weapon_railgun",
                                                "item_armor_combat",     "item_health_large",
                                                "ammo_rockets",          "item_quad"};

} // namespace

void GenerateLog(const std::filesystem::path& path, std::uint64_t bytes, std::uint64_t seed,
                 GameLength length) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) throw std::runtime_error("cannot create " + path.string());
    Random random(seed);
    std::string out;
    std::uint64_t written = 0;
    auto line = [&](std::string_view text) {
        out.append(text);
        out += '\n';
    };
    std::vector<std::string> players;
    // Counts the bytes still in the buffer too, and is tested only between games: the last game is
    // always whole, and the log goes past `bytes` by less than one game.
    while (written + out.size() < bytes) {
        players.clear();
        const int count = random.Between(2, 16);
        // Together with the player's place this gives numbers from 0 to 214, so many names come
        // back in later games, though coloured anew.
        const std::size_t first = random.Below(200);
        for (int p = 0; p < count; ++p)
            players.push_back(ColouredName(random, first + static_cast<std::size_t>(p)));
        for (std::string_view text : Startup)
            line(text);
        for (const std::string& player : players)
            line(player + "^7 entered the game");

        const int events = random.Between(length.fewest, length.most);
        for (int e = 0; e < events; ++e) {
            const std::string& a = players[random.Below(players.size())];
            const std::string& b = players[random.Below(players.size())];
            // Of six cases two are obituaries, one is chat and three are chatter.
            switch (random.Below(6)) {
            case 0:
            case 1: { // about a third of the lines are obituaries
                // 0 to 13 pick a kill or capture message, 14 to 19 a suicide, so seven in ten
                // against three in ten.
                const std::size_t kind = random.Below(20);
                if (kind < 14) {
                    const auto& message = fragtally::KillMessages[kind];
                    // The last two messages name a single player and have no tail to write. In the
                    // others the victim comes first and the killer stands between lead and tail.
                    if (kind >= 12)
                        line(a + "^7" + std::string(message.lead));
                    else
                        line(b + "^7" + std::string(message.lead) + a + "^7" +
                             std::string(message.tail));
                } else {
                    line(a + "^7" +
                         std::string(fragtally::SuicideMessages[random.Below(
                             fragtally::SuicideMessages.size())]));
                }
                break;
            }
            case 2:
                // Chat has the same name and "^7" at its head as an obituary, so a reader has to
                // look at the words behind them to tell the two apart.
                line(a + "^7: " + std::string(Sayings[random.Below(Sayings.size())]));
                break;
            default:
                line(Chatter[random.Below(Chatter.size())]);
                break;
            }
        }
        line("----- CL_Shutdown -----");
        // The log goes out in pieces of a little over 1 MB, so a log of any size needs only about
        // that much memory.
        if (out.size() > (1 << 20)) {
            written += std::fwrite(out.data(), 1, out.size(), file);
            out.clear();
        }
    }
    written += std::fwrite(out.data(), 1, out.size(), file);
    // The last bytes may leave the stream's buffer only now, so a full disk can show up here
    // first.
    if (std::fclose(file) != 0) throw std::runtime_error("cannot write " + path.string());
}

void GenerateServerLog(const std::filesystem::path& path, std::uint64_t bytes, std::uint64_t seed) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) throw std::runtime_error("cannot create " + path.string());
    Random random(seed);
    std::string out;
    std::uint64_t written = 0;
    int seconds = 0;
    // Puts the clock before the text and then moves it on by 0 to 2 seconds, so it never runs
    // backwards within a game. 75 seconds are written as "  1:15 ".
    auto line = [&](std::string_view text) {
        const int minutes = seconds / 60;
        char clock[16];
        std::snprintf(clock, sizeof clock, "%3d:%d%d ", minutes, seconds % 60 / 10, seconds % 10);
        out += clock;
        out.append(text);
        out += '\n';
        seconds += static_cast<int>(random.Below(3));
    };
    std::vector<std::string> players;
    for (int game = 0; written + out.size() < bytes; ++game) {
        // The clock starts at 0:00 again with each game.
        seconds = 0;
        players.clear();
        const int count = random.Between(2, 16);
        const std::size_t first = random.Below(200);
        for (int p = 0; p < count; ++p)
            players.push_back(ColouredName(random, first + static_cast<std::size_t>(p)));
        line("------------------------------------------------------------");
        // The time stamp moves on by one second per game and the map goes round 19 names. Game
        // 3725 gets the time 1:2:5, without leading zeros, and the map q3dm2. A stamp comes back
        // only after 20 days' worth of seconds, 1,728,000 games.
        line("InitGame: \\sv_floodProtect\\1\\sv_hostname\\^3Bench^7 Server\\g_gametype\\0"
             "\\mapname\\q3dm" +
             std::to_string(1 + game % 19) + "\\gamename\\baseq3\\g_timestamp\\2026-12-" +
             std::to_string(10 + game / 86400 % 20) + " " + std::to_string(game / 3600 % 24) + ":" +
             std::to_string(game / 60 % 60) + ":" + std::to_string(game % 60));
        // A player's place in `players` is the client number in all lines of the game. The
        // userinfo comes before any event, so a reader knows each name before it is needed.
        for (int p = 0; p < count; ++p) {
            const std::string client = std::to_string(p);
            line("ClientUserinfoChanged: " + client + " n\\" +
                 players[static_cast<std::size_t>(p)] +
                 "\\t\\0\\model\\sarge\\hmodel\\sarge\\c1\\4\\c2\\5\\hc\\100\\w\\0\\l\\0");
            line("ClientConnect: " + client);
            line("ClientBegin: " + client);
        }
        const int events = random.Between(300, 3000);
        for (int e = 0; e < events; ++e) {
            const int a = static_cast<int>(random.Below(players.size()));
            const int b = static_cast<int>(random.Below(players.size()));
            const std::string& name = players[static_cast<std::size_t>(a)];
            switch (random.Below(8)) {
            case 0:
            case 1: { // a quarter of the lines are kills, one in eight by the world
                // The world has the client number 1022 and the name "<world>"; the victim is a
                // player either way. When a and b are equal, players kill themselves under their
                // own number.
                const bool world = random.Below(8) == 0;
                const std::string_view means = Means[random.Below(Means.size())];
                line("Kill: " + std::to_string(world ? 1022 : a) + " " + std::to_string(b) +
                     " 7: " + (world ? std::string("<world>") : name) + " killed " +
                     players[static_cast<std::size_t>(b)] + " by " + std::string(means));
                line("PlayerScore: " + std::to_string(a) + " 3: " + name + " now has 3 points");
                break;
            }
            case 2:
                line("say: " + name + ": " + std::string(Sayings[random.Below(Sayings.size())]));
                break;
            case 3:
                // About one event in 160 changes a name. Only a colour code is added, so the
                // letters stay the same but the spelling does not. The list changes first, so this
                // userinfo and all later lines agree on the new name.
                if (random.Below(20) == 0) {
                    players[static_cast<std::size_t>(a)] += "^" + std::to_string(random.Below(8));
                    line("ClientUserinfoChanged: " + std::to_string(a) + " n\\" +
                         players[static_cast<std::size_t>(a)] + "\\t\\0\\model\\sarge");
                } else {
                    line("Award: " + std::to_string(a) + " 2: " + name +
                         " gained the IMPRESSIVE award!");
                }
                break;
            case 4:
                // The team is 1 or 2 and the event 0 to 3, while the words after the colon never
                // change, so only the numbers tell a capture from the other events.
                line("CTF: " + std::to_string(a) + " " + std::to_string(1 + random.Below(2)) + " " +
                     std::to_string(random.Below(4)) + ": " + name + " captured the BLUE flag!");
                break;
            default:
                line("Item: " + std::to_string(a) + " " +
                     std::string(Items[random.Below(Items.size())]));
                break;
            }
        }
        line("Exit: Fraglimit hit.");
        // Closes every game, the last one included; a reader that stores a game only at this line
        // or at the next InitGame would otherwise lose the last.
        line("ShutdownGame:");
        if (out.size() > (1 << 20)) {
            written += std::fwrite(out.data(), 1, out.size(), file);
            out.clear();
        }
    }
    written += std::fwrite(out.data(), 1, out.size(), file);
    if (std::fclose(file) != 0) throw std::runtime_error("cannot write " + path.string());
}

} // namespace bench

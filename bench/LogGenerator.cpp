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

class Random {
public:
    explicit Random(std::uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 1) {}
    std::uint64_t Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 7;
        state_ ^= state_ << 17;
        return state_;
    }
    std::size_t Below(std::size_t n) { return static_cast<std::size_t>(Next() % n); }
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
    std::string_view plain = BaseNames[base % BaseNames.size()];
    std::string name;
    const int style = static_cast<int>(random.Below(4));
    for (std::size_t i = 0; i < plain.size(); ++i) {
        if (style > 0 && i % static_cast<std::size_t>(style + 1) == 0) {
            name += '^';
            name += static_cast<char>('0' + random.Below(8));
        }
        name += plain[i];
    }
    if (base >= BaseNames.size()) name += std::to_string(base / BaseNames.size());
    return name;
}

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
    while (written + out.size() < bytes) {
        players.clear();
        const int count = random.Between(2, 16);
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
            switch (random.Below(6)) {
            case 0:
            case 1: { // about a third of the lines are obituaries
                const std::size_t kind = random.Below(20);
                if (kind < 14) {
                    const auto& message = fragtally::KillMessages[kind];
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
                line(a + "^7: " + std::string(Sayings[random.Below(Sayings.size())]));
                break;
            default:
                line(Chatter[random.Below(Chatter.size())]);
                break;
            }
        }
        line("----- CL_Shutdown -----");
        if (out.size() > (1 << 20)) {
            written += std::fwrite(out.data(), 1, out.size(), file);
            out.clear();
        }
    }
    written += std::fwrite(out.data(), 1, out.size(), file);
    if (std::fclose(file) != 0) throw std::runtime_error("cannot write " + path.string());
}

} // namespace bench

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Console logs as the game writes them, for measuring: games of 2 to 16 players with coloured
// names, every obituary, capture and suicide message, and the console's other chatter around them.

#include <cstdint>
#include <filesystem>

namespace bench {

// How many events a game holds: long rounds, or the quick rounds of a busy server.
struct GameLength {
    int fewest = 300;
    int most = 3000;
};

// Writes about `bytes` bytes of log to `path`; the same seed gives the same log.
void GenerateLog(const std::filesystem::path& path, std::uint64_t bytes, std::uint64_t seed = 1,
                 GameLength length = {});

// The same for a server's games.log: the game's clock before every line, games of 2 to 16
// players (their userinfo, a name changed now and then), kills by every means and by the world,
// flag events, and the game module's other lines around them (items, scores, awards, chat).
void GenerateServerLog(const std::filesystem::path& path, std::uint64_t bytes,
                       std::uint64_t seed = 1);

} // namespace bench

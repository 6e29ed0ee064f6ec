// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the statistics site shows, gathered from the stored games in one pass: every player's
// lifetime figures, his games and his rivals, the latest games, and a digest of what each page
// is made from, so that a page whose games did not change need not be written again.

#include "fragtally/core/GameIdentity.h"
#include "fragtally/core/GameStore.h"
#include "fragtally/core/Records.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace fragtally {

struct SitePlayer {
    std::string name;               // as the store's name rule names him
    std::vector<std::string> names; // the names he played under, as the games spell them
    Totals lifetime;
    std::int64_t kills = 0, deaths = 0; // as the chart counts them (TrendPoint)
    std::vector<TrendPoint> games;      // each game he played, oldest first
    // How often he killed each other player, and each other player killed him: their place in
    // SiteData::players and the kills, for those who met.
    std::vector<std::pair<std::uint32_t, std::int64_t>> victims, killers;
    std::uint64_t digest = 0; // of the numbers and records of his games
};

struct GameSummary {
    std::int32_t game = 0;
    std::int32_t players = 0; // the players, each once however many of his names played
    std::uint32_t best = 0;   // the player with the most kills (the first in name order of equals)
    std::int64_t bestKills = 0;
};

struct SiteData {
    std::int32_t games = 0;
    std::vector<SitePlayer> players;        // in the order they first played
    std::vector<std::uint64_t> gameDigests; // of each game's record, by its number less 1
    std::vector<GameSummary> latest;        // the newest games, newest first
    // Where a server's log told them, the server, map and start of games, in their order.
    std::vector<StoredIdentity> identities;
    std::uint64_t digest = 0; // of every game and every identity

    // Game n's identity, or null where its log told none.
    const GameIdentity* Identity(std::int32_t game) const;
};

inline constexpr std::int32_t LatestGames = 20;

// The whole games 1 to `games` of the store and their identities, the players as the store's
// name rule tells them; check the store's Damage() afterwards.
platform::Result<SiteData> GatherSite(GameStore& store, std::int32_t games);

} // namespace fragtally

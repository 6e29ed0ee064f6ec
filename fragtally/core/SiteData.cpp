// SPDX-License-Identifier: GPL-3.0-or-later
#include "fragtally/core/SiteData.h"

#include "fragtally/core/Digest.h"
#include "fragtally/core/NameRule.h"

#include <algorithm>
#include <functional>
#include <unordered_map>

namespace fragtally {

namespace {

// Names to their players' places, found without making a string of every name looked up.
struct NameHash {
    using is_transparent = void;
    // Hashes a view, which the standard makes equal to the hash of a string with the same
    // characters. With is_transparent and std::equal_to<>, that lets find take a std::string_view
    // directly.
    std::size_t operator()(std::string_view name) const {
        return std::hash<std::string_view>()(name);
    }
};
using PlayerNumbers = std::unordered_map<std::string, std::uint32_t, NameHash, std::equal_to<>>;

// How often each killer killed each victim over all games: a table open to the next free place,
// since a map of nodes would cost most of the gathering.
class PairCounts {
public:
    void Add(std::uint32_t killer, std::uint32_t victim, std::int64_t kills) {
        // Keeps at least half the slots free, so that a search always meets a free one and ends.
        // The empty table grows at the first pair, and one of 1024 slots grows once 512 are taken.
        // Growing comes before Find, since it moves the slots that a reference would point to.
        if (2 * (used_ + 1) > slots_.size()) Grow();
        Slot& slot = Find(slots_, Key(killer, victim));
        if (!slot.taken) {
            slot = {Key(killer, victim), 0, true};
            ++used_;
        }
        slot.kills += kills;
    }

    // Each pair to both its players: the killer's victims and the victim's killers.
    void Hand(std::vector<SitePlayer>& players) const {
        // The numbers in a key are indexes into players, so this must be the same list the pairs
        // were counted for. The lists come out in table order, not by kills.
        for (const Slot& slot : slots_) {
            if (!slot.taken) continue;
            const auto killer = static_cast<std::uint32_t>(slot.key >> 32);
            const auto victim = static_cast<std::uint32_t>(slot.key & 0xFFFFFFFF);
            players[killer].victims.emplace_back(victim, slot.kills);
            players[victim].killers.emplace_back(killer, slot.kills);
        }
    }

private:
    struct Slot {
        std::uint64_t key = 0;
        std::int64_t kills = 0;
        bool taken = false;
    };
    // The killer takes the upper 32 bits and the victim the lower, so 3 killing 5 and 5 killing 3
    // are separate pairs. The cast comes before the shift because a 32-bit value cannot be shifted
    // by 32.
    static std::uint64_t Key(std::uint32_t killer, std::uint32_t victim) {
        return static_cast<std::uint64_t>(killer) << 32 | victim;
    }
    // Starts at a place mixed from the key and steps on, wrapping round, to the key's slot or the
    // first free one. Nothing is ever removed, so a free slot proves the key absent; the caller
    // fills it. The mask works only for a size that is a power of two.
    static Slot& Find(std::vector<Slot>& slots, std::uint64_t key) {
        const std::size_t mask = slots.size() - 1;
        for (std::size_t at = (key * 0x9E3779B97F4A7C15ull) >> 20 & mask;; at = (at + 1) & mask) {
            Slot& slot = slots[at];
            if (!slot.taken || slot.key == key) return slot;
        }
    }
    // Sizes run 1024, 2048, 4096 and so on, as Find's mask needs. Each pair is placed anew,
    // because its place depends on the size.
    void Grow() {
        std::vector<Slot> larger(std::max<std::size_t>(1024, 2 * slots_.size()));
        for (const Slot& slot : slots_)
            if (slot.taken) Find(larger, slot.key) = slot;
        slots_ = std::move(larger);
    }

    std::vector<Slot> slots_;
    std::size_t used_ = 0;
};

} // namespace

// A binary search, so identities must be sorted by game. The result is null for a game without
// one, and otherwise points into the vector and lasts only as long as its elements stay put.
const GameIdentity* SiteData::Identity(std::int32_t game) const {
    const auto found = std::lower_bound(
        identities.begin(), identities.end(), game,
        [](const StoredIdentity& stored, std::int32_t n) { return stored.game < n; });
    return found != identities.end() && found->game == game ? &found->identity : nullptr;
}

platform::Result<SiteData> GatherSite(GameStore& store, std::int32_t games) {
    SiteData site;
    const NameRule& rule = store.Names();
    PlayerNumbers numbers, players; // a stored name's player, and a player's place
    PairCounts pairs;
    // Runs parallel to site.players: both grow by one together, and ids index either.
    std::vector<Digest> digests; // of each player's games
    std::vector<std::uint32_t> ids;
    Digest all;

    platform::Status read =
        store.ForEachGame(1, games, [&](std::int32_t n, const RecordView& record) {
            // WriteSite takes the same digest again before it makes the game's page, to notice a
            // record that changed in between.
            const std::uint64_t digest = Digest().Add(record.Bytes()).Value();
            site.gameDigests.push_back(digest);
            all.Add(digest);
            site.games = n;
            const std::size_t count = record.Players();
            ids.resize(count);
            for (std::size_t p = 0; p < count; ++p) {
                const std::string_view name = record.Name(p);
                auto at = numbers.find(name);
                // The name rule is applied only the first time a stored name is met; later rows
                // find the player straight from the name.
                if (at == numbers.end()) {
                    const std::string player =
                        rule.Exact() ? std::string(name) : rule.PlayerOf(name);
                    auto place = players.find(player);
                    if (place == players.end()) {
                        place =
                            players.emplace(player, static_cast<std::uint32_t>(site.players.size()))
                                .first;
                        site.players.push_back({});
                        site.players.back().name = player;
                        digests.emplace_back();
                    }
                    site.players[place->second].names.emplace_back(name);
                    at = numbers.emplace(name, place->second).first;
                }
                ids[p] = at->second;
            }
            // A player who played under two of his names counts once in the game, with both
            // rows, and his kills of himself under the other name are his own.
            GameSummary summary{n, 0, ids[0], -1};
            for (std::size_t p = 0; p < count; ++p) {
                SitePlayer& player = site.players[ids[p]];
                AddTotals(player.lifetime, record.Row(p));
                const TrendPoint point = TrendPointOf(record, p, n);
                player.kills += point.kills;
                player.deaths += point.deaths;
                // Games come in ascending order, so a last entry for another game means this is
                // the player's first row here. Only then is the game added to his digest and to
                // the count of players.
                if (player.games.empty() || player.games.back().game != n) {
                    player.games.push_back(point);
                    digests[ids[p]].Add(static_cast<std::uint64_t>(n)).Add(digest);
                    ++summary.players;
                } else {
                    player.games.back().kills += point.kills;
                    player.games.back().deaths += point.deaths;
                }
                // Compares the player's sum so far, not the row: after a rival's 8 kills, rows of
                // 5 and 4 under two names give 9 and take the lead. On a tie the earlier player
                // stays best.
                if (player.games.back().kills > summary.bestKills) {
                    summary.best = ids[p];
                    summary.bestKills = player.games.back().kills;
                }
                for (std::size_t v = 0; v < count; ++v)
                    if (const std::int32_t kills = record.Victim(p, v);
                        ids[v] != ids[p] && kills != 0)
                        pairs.Add(ids[p], ids[v], kills);
            }
            // With no more than LatestGames games stored, the right side is zero or less and every
            // game is kept.
            if (n > games - LatestGames) site.latest.push_back(summary);
        });
    if (!read) return platform::Failure{read.error()};
    // Read after the games, since site.games is set as they go by.
    auto identities = ReadGameIdentities(store.GamesPath().parent_path(), site.games);
    if (!identities) return platform::Failure{identities.error()};
    site.identities = std::move(*identities);
    // The index pages are keyed by this digest, so a changed server, map or timestamp has them
    // made again even when no record changed.
    for (const StoredIdentity& stored : site.identities)
        all.Add(static_cast<std::uint64_t>(stored.game))
            .Add(stored.identity.server)
            .Add(stored.identity.map)
            .Add(stored.identity.timestamp);
    pairs.Hand(site.players);
    for (std::size_t i = 0; i < site.players.size(); ++i)
        site.players[i].digest = digests[i].Value();
    // Collected oldest first, handed on newest first.
    std::reverse(site.latest.begin(), site.latest.end());
    site.digest = all.Value();
    return site;
}

} // namespace fragtally

#include "fragtally/core/SiteData.h"

#include "fragtally/core/Digest.h"

#include <algorithm>

namespace fragtally {

platform::Result<SiteData> GatherSite(GameStore& store, std::int32_t games) {
    SiteData site;
    std::unordered_map<std::string, std::uint32_t> numbers;
    std::vector<Digest> digests; // of each player's games
    std::vector<std::uint32_t> ids;
    Digest all;

    platform::Status read =
        store.ForEachGame(1, games, [&](std::int32_t n, const RecordView& record) {
            const std::uint64_t digest = Digest().Add(record.Bytes()).Value();
            site.gameDigests.push_back(digest);
            all.Add(digest);
            site.games = n;
            const std::size_t count = record.Players();
            ids.resize(count);
            for (std::size_t p = 0; p < count; ++p) {
                auto [at, added] = numbers.try_emplace(
                    std::string(record.Name(p)), static_cast<std::uint32_t>(site.players.size()));
                if (added) {
                    site.players.push_back({});
                    site.players.back().name = at->first;
                    digests.emplace_back();
                }
                ids[p] = at->second;
            }
            GameSummary summary{n, static_cast<std::int32_t>(count), ids[0], -1};
            for (std::size_t p = 0; p < count; ++p) {
                SitePlayer& player = site.players[ids[p]];
                AddTotals(player.lifetime, record.Row(p));
                const TrendPoint point = TrendPointOf(record, p, n);
                player.kills += point.kills;
                player.deaths += point.deaths;
                player.games.push_back(point);
                digests[ids[p]].Add(static_cast<std::uint64_t>(n)).Add(digest);
                if (point.kills > summary.bestKills) {
                    summary.best = ids[p];
                    summary.bestKills = point.kills;
                }
                for (std::size_t v = 0; v < count; ++v) {
                    const std::int32_t kills = record.Victim(p, v);
                    if (v == p || kills == 0) continue;
                    player.victims[ids[v]] += kills;
                    site.players[ids[v]].killers[ids[p]] += kills;
                }
            }
            if (n > games - LatestGames) site.latest.push_back(summary);
        });
    if (!read) return platform::Failure{read.error()};
    for (std::size_t i = 0; i < site.players.size(); ++i)
        site.players[i].digest = digests[i].Value();
    std::reverse(site.latest.begin(), site.latest.end());
    site.digest = all.Value();
    return site;
}

} // namespace fragtally

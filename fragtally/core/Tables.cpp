// SPDX-License-Identifier: GPL-3.0-or-later
#include "fragtally/core/Tables.h"

#include <algorithm>

namespace fragtally {

// Turns counted games, trends and log sources into rows of text cells under a title row. The
// counter titles and counter values are built in the same order, kills first and then suicides by
// SuicideColumns, so that a cell's position alone ties it to its title; a change to one order must
// be made in both.
std::vector<std::string> CounterTitles() {
    std::vector<std::string> titles(KillTitles.begin(), KillTitles.end());
    for (Suicide s : SuicideColumns) {
        std::string title(SuicideTitles[s]);
        // "Plasma" and "BFG" stand in both title lists and get the suffix; "Grenade" and "Rocket"
        // differ from "Grenades" and "Rockets" and stay as they are.
        if (std::find(KillTitles.begin(), KillTitles.end(), title) != KillTitles.end())
            title += " (self)";
        titles.push_back(std::move(title));
    }
    return titles;
}

std::vector<std::int32_t> CounterValues(const KillCounters& kills,
                                        const SuicideCounters& suicides) {
    std::vector<std::int32_t> values(kills.begin(), kills.end());
    for (Suicide s : SuicideColumns)
        values.push_back(suicides[s]);
    return values;
}

Table PlayerTable(const PlayerIndex& game) {
    Table rows{{"Name"}};
    for (std::string& title : CounterTitles())
        rows[0].push_back(std::move(title));
    ForEachPlayer(game, [&](const PlayerEntry& entry) {
        rows.push_back({entry.Name});
        for (std::int32_t value : CounterValues(entry.Kills, entry.Suicides))
            rows.back().push_back(std::to_string(value));
    });
    return rows;
}

// Needs a game whose victim indexes are complete: the counts carry no names here, so a player
// missing from one index would shift the rest of that row under the wrong titles. With players A
// and B, A's row is "A", his kills of A, his kills of B.
Table VictimTable(const PlayerIndex& game) {
    Table rows{{"Killers \\ Victims"}};
    ForEachPlayer(game, [&](const PlayerEntry& entry) {
        rows[0].push_back(entry.Name);
        rows.push_back({entry.Name});
        ForEachVictim(entry, [&](const VictimEntry& victim) {
            rows.back().push_back(std::to_string(victim.Count));
        });
    });
    return rows;
}

Table TrendTable(const std::vector<TrendPoint>& points) {
    Table rows{{"Game", "Kills", "Deaths"}};
    for (const TrendPoint& point : points)
        rows.push_back({std::to_string(point.game), std::to_string(point.kills),
                        std::to_string(point.deaths)});
    return rows;
}

Table SourceTable(const std::vector<ListedSource>& sources) {
    Table rows{{"Log", "Kind", "Read", "Size", "Games", "Archived as"}};
    for (const ListedSource& listed : sources) {
        const LogSource& s = listed.source;
        rows.push_back({s.path, s.kind == SourceKind::Server ? "server" : "console",
                        std::to_string(s.read), listed.size ? std::to_string(*listed.size) : "",
                        std::to_string(s.games), s.archivedAs});
    }
    return rows;
}

} // namespace fragtally

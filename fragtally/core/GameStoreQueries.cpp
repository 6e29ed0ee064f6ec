// SPDX-License-Identifier: GPL-3.0-or-later
// The store's queries over every whole game: the totals of a name, its trends, the names.

#include "fragtally/core/Bytes.h"
#include "fragtally/core/FileWindow.h"
#include "fragtally/core/GameStore.h"

#include <algorithm>
#include <unordered_map>

namespace fragtally {

using platform::File;
using platform::Io;
using platform::OpenMode;

// Answers questions about players by reading the stored games one after another. ForEachGame
// refreshes positions_, reads each record through a window on the file and hands it to a visitor
// with its number, counted from 1. SumTotals, Trends and PlayerNames each pass a visitor that
// gathers into a local result, and drop that result if the walk fails. names_ decides which
// spellings belong to one player. TrendPointOf takes a single row: its deaths are the row's
// suicides plus the kills of that player found in the rows of the killers.
TrendPoint TrendPointOf(const RecordView& record, std::size_t p, std::int32_t game) {
    const Totals row = record.Row(p);
    TrendPoint point{game, 0, 0};
    // Entries from Captures on are not counted as kills.
    for (std::size_t i = 0; i < Captures; ++i)
        point.kills += row.Kills[i];
    for (std::int32_t suicides : row.Suicides)
        point.deaths += suicides;
    for (std::size_t killer = 0; killer < record.Players(); ++killer)
        point.deaths += record.Victim(killer, p);
    return point;
}

// Visits games first to last, both included, cut to the games there are. With five games, 3 to 4
// gives the indexes 2 and 3, visited as 3 and 4; 1 to INT32_MAX gives all five. A failure can come
// after some visits, so a caller must not use what it gathered until it has seen the status.
platform::Status GameStore::ForEachGame(std::int32_t first, std::int32_t last,
                                        const RecordVisit& visit) {
    if (auto status = Refresh(); !status) return status;
    const std::string path = GamesPath().string();
    Io<File> file = File::Open(GamesPath(), OpenMode::Read);
    if (!file) return platform::CannotOpen(path, file.error);

    // The window ends with the last known record; bytes appended after the refresh are not looked
    // at.
    FileWindow window(file.value, positions_.End());
    const std::int32_t games = std::min(last, positions_.Games());
    for (std::int32_t game = std::max(first, 1) - 1; game < games; ++game) {
        const std::uint64_t start = positions_.starts[static_cast<std::size_t>(game)];
        // starts has one entry more than there are games, the end of the last record, so this
        // holds for the last game too.
        const std::uint64_t end = positions_.starts[static_cast<std::size_t>(game) + 1];
        const char* record = window.At(start, end - start);
        if (window.Error()) return platform::CannotOpen(path, window.Error());
        // The player count is the one the scan found: a record is read no further than that.
        const auto players =
            static_cast<std::size_t>(positions_.players[static_cast<std::size_t>(game)]);
        if (!record || ReadLE32(record) != static_cast<std::int32_t>(players)) {
            // The positions no longer fit the file, so they must not be relied on for the next
            // query.
            followed_ = false;
            return platform::Failure{"Cannot open file " + path + ": it changed while it was read"};
        }
        const RecordView view(record, players);
        if (!view.NamesEnd()) {
            // A record whose names do not end properly stops the walk but is no failure: the
            // caller gets the games before it, and the damage is noted in the store.
            MarkDamaged(game);
            return {};
        }
        visit(game + 1, view);
    }
    return {};
}

// Adds every matching row, so a player with two of his names in one game gets both.
platform::Result<Totals> GameStore::SumTotals(std::string_view playerName) {
    PlayerMatch his(names_, playerName);
    Totals totals;
    platform::Status read = ForEachGame(1, INT32_MAX, [&](std::int32_t, const RecordView& record) {
        for (std::size_t p = 0; p < record.Players(); ++p)
            if (his(record.Name(p))) AddTotals(totals, record.Row(p));
    });
    if (!read) return platform::Failure{read.error()};
    return totals;
}

platform::Result<std::vector<TrendPoint>> GameStore::Trends(std::string_view playerName) {
    PlayerMatch his(names_, playerName);
    std::vector<TrendPoint> points;
    platform::Status read =
        ForEachGame(1, INT32_MAX, [&](std::int32_t game, const RecordView& record) {
            // Under each of his names in the game: his kills, his suicides and every kill of him.
            TrendPoint point{game, 0, 0};
            // Kept apart from the numbers, since a game he played without a kill or a death still
            // gets its point; a game without him gets none.
            bool played = false;
            for (std::size_t p = 0; p < record.Players(); ++p) {
                if (!his(record.Name(p))) continue;
                played = true;
                const TrendPoint spelling = TrendPointOf(record, p, game);
                point.kills += spelling.kills;
                point.deaths += spelling.deaths;
            }
            if (played) points.push_back(point);
        });
    if (!read) return platform::Failure{read.error()};
    return points;
}

platform::Result<std::vector<NameCount>> GameStore::PlayerNames() {
    // Asking for names creates no data file.
    if (platform::StampOf(GamesPath()).error == std::errc::no_such_file_or_directory)
        return std::vector<NameCount>();
    struct Player {
        std::int32_t games = 0;
        // Games are numbered from 1, so -1 matches none and the first one always counts.
        std::int32_t lastGame = -1;
        std::unordered_map<std::string, std::int32_t> spellings; // and their games
    };
    std::unordered_map<std::string, Player> players;
    platform::Status read =
        ForEachGame(1, INT32_MAX, [&](std::int32_t game, const RecordView& record) {
            for (std::size_t p = 0; p < record.Players(); ++p) {
                const std::string_view name = record.Name(p);
                // With exact names each spelling is a player of its own; otherwise the spellings
                // that PlayerOf maps to one key share an entry.
                Player& player =
                    players[names_.Exact() ? std::string(name) : names_.PlayerOf(name)];
                // Games come in rising order, so the last one is enough to remember. Two names in
                // game 7 add one: the second finds lastGame already at 7.
                if (player.lastGame != game)
                    ++player.games; // once a game, under however many names
                player.lastGame = game;
                ++player.spellings[std::string(name)];
            }
        });
    if (!read) return platform::Failure{read.error()};
    std::vector<NameCount> names;
    names.reserve(players.size());
    for (auto& [name, player] : players) {
        // Here the key itself is the name to show; otherwise the most used spelling stands for the
        // player.
        if (names_.Exact() || names_.Aliased(name)) {
            names.emplace_back(name, player.games);
            continue;
        }
        // The comparison puts the larger count first, so the minimum is the most used spelling. A
        // tie goes to the smaller text, which keeps the choice free of the map's order: Bob 3, bob
        // 3 and BOB 2 give Bob.
        auto most = std::min_element(
            player.spellings.begin(), player.spellings.end(), [](const auto& a, const auto& b) {
                return a.second != b.second ? a.second > b.second : a.first < b.first;
            });
        names.emplace_back(most->first, player.games);
    }
    std::sort(names.begin(), names.end(), [](const NameCount& a, const NameCount& b) {
        return a.second != b.second ? a.second > b.second : a.first < b.first;
    });
    return names;
}

} // namespace fragtally

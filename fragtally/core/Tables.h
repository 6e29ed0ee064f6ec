// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The tables that the text and CSV printers lay out alike: rows of cells, the first row the
// titles, the first column the names.

#include "fragtally/core/GameStore.h"
#include "fragtally/core/Printer.h"
#include "fragtally/core/Tally.h"

#include <cstdint>
#include <string>
#include <vector>

namespace fragtally {

using Table = std::vector<std::vector<std::string>>;

// The window's 19 columns: the kill counters, then the suicides in the window's order. A suicide
// column that the window titles like a kill column ("Plasma", "BFG") is told apart here, where a
// column is found by its title: "Plasma (self)".
std::vector<std::string> CounterTitles();
std::vector<std::int32_t> CounterValues(const KillCounters& kills, const SuicideCounters& suicides);

// One row per player of the game: his name and his 19 counters.
Table PlayerTable(const PlayerIndex& game);
// The killer-victim square, the names along both edges.
Table VictimTable(const PlayerIndex& game);
// One row per game: its number, the kills and the deaths.
Table TrendTable(const std::vector<TrendPoint>& points);
// One row per log read: its path, its kind, the bytes read and its size now (empty where it is
// gone), the games it gave and, for a console log, its numbered name.
Table SourceTable(const std::vector<ListedSource>& sources);

} // namespace fragtally

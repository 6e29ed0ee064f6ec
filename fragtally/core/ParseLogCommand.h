// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Parse Log command, as the window and the command line both run it.

#include "fragtally/core/GameStore.h"
#include "fragtally/core/Parse.h"

#include <string_view>

namespace fragtally {

// With the data folder held (a pass cut off before is finished or undone first), every stored
// record is checked, ParseLog with a GameTally stores the log's games as one pass of the store
// (GameStore.h), all of them with the log archived or none with the log in place, and totals.dat is
// rebuilt for `playerName`. A damaged games.dat is refused before the log is touched.
ParseResult ParseLogCommand(GameStore& store, std::string_view logFolder,
                            std::string_view playerName, const ParseProgress& progress = {});

} // namespace fragtally

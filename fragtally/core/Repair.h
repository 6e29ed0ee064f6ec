// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Setting a damaged games.dat right without losing anything: the damaged file is kept, whole and
// unchanged, under a new name beside it, and games.dat keeps its whole games with a count that
// matches them, so that passes can store games again.

#include "fragtally/core/GameStore.h"

namespace fragtally {

struct Repaired {
    std::int32_t games = 0; // the whole games games.dat keeps
    std::string keptAs;     // where the damaged file was kept; empty when nothing was damaged
};

// The caller holds the data folder (GameStore::Hold). A copy that fails is removed.
platform::Result<Repaired> RepairGames(GameStore& store);

} // namespace fragtally

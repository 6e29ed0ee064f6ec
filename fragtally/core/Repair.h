// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Setting a damaged data folder right without losing anything. A journal that cannot be trusted
// is kept aside under a new name, and games.dat goes on as its count says. A damaged games.dat is
// kept, whole and unchanged, under a new name beside it, and games.dat keeps every whole record
// that can be found in it, those after the damage too, with a count that matches them, so that
// passes can store games again.

#include "fragtally/core/GameStore.h"

#include <string>
#include <vector>

namespace fragtally {

struct Repaired {
    std::int32_t games = 0;        // the whole games games.dat keeps
    std::vector<std::string> kept; // where the damaged files were kept; none when none was
};

// The caller holds the data folder (GameStore::Hold, which may find the journal damaged). A copy
// that fails is removed.
platform::Result<Repaired> RepairGames(GameStore& store);

} // namespace fragtally

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Finding games.dat's records by their layout: a player count, then a record of the size it
// gives, each directly after the one before.

#include "fragtally/core/FileWindow.h"
#include "fragtally/core/Records.h"

#include <cstdint>
#include <optional>

namespace fragtally {

// The player count of a record at `offset` when it is one a record can have (at least 1) and the
// record it gives lies within the file; nothing otherwise, or when the read fails.
std::optional<std::int32_t> PlayersAt(FileWindow& file, std::uint64_t offset);

// Adds to `positions` the records that follow its end, up to `games` of them, for as long as
// each is where PlayersAt finds one. False when a read failed (the window's Error() says why).
bool WalkRecords(FileWindow& file, std::int32_t games, RecordPositions& positions);

} // namespace fragtally

// SPDX-License-Identifier: GPL-3.0-or-later
#include "fragtally/core/RecordScan.h"

#include "fragtally/core/Bytes.h"

namespace fragtally {

// Finds records by their size alone: WalkRecords asks PlayersAt for a count at the current end,
// and adding it moves that end to the next record.
std::optional<std::int32_t> PlayersAt(FileWindow& file, std::uint64_t offset) {
    const char* count = file.At(offset, CountSize);
    if (!count) return std::nullopt;
    const std::int32_t players = ReadLE32(count);
    // Checked before multiplying, so a damaged count can never overflow or allocate.
    const std::uint64_t rest = file.Size() - offset - CountSize;
    // With 290 bytes left, 2 players pass the division (290 / 144 = 2) but need 296, so the second
    // test refuses them.
    if (players < 1 || static_cast<std::uint64_t>(players) > rest / (PlayerRecordFixedSize + 4) ||
        RecordSize(static_cast<std::uint64_t>(players)) - CountSize > rest)
        return std::nullopt;
    return players;
}

bool WalkRecords(FileWindow& file, std::int32_t games, RecordPositions& positions) {
    for (std::int32_t game = 0; game < games; ++game) {
        std::optional<std::int32_t> players = PlayersAt(file, positions.End());
        if (!players) break;
        positions.Add(*players);
    }
    // A record that does not fit also ends the walk with true, so callers must compare Games()
    // themselves.
    return !file.Error();
}

} // namespace fragtally

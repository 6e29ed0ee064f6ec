// SPDX-License-Identifier: GPL-3.0-or-later
#include "fragtally/core/IndexFile.h"

#include "fragtally/core/Bytes.h"
#include "fragtally/core/StampBytes.h"

namespace fragtally {

namespace {

// Packs the positions of the records in games.dat into bytes and unpacks them again. The bytes are
// the header, the stamp of games.dat, the number of games and a player count for each. The starts
// are not stored: RecordPositions::Add builds them again from the counts. DecodeIndex gives
// nothing unless header, stamp, count and sizes all fit.
constexpr std::string_view IndexHeader = "fragtally index\n";
constexpr std::size_t FixedSize = IndexHeader.size() + StampSize + 4; // then a count per game

} // namespace

std::uint64_t IndexLimit(std::uint64_t size) {
    // A player count per game: at most one for every smallest record.
    return FixedSize + 4 * (size / RecordSize(1) + 1);
}

std::string EncodeIndex(const platform::FileStamp& games, const RecordPositions& positions) {
    std::string bytes(IndexHeader);
    bytes += EncodeStamp(games);
    AppendLE32(bytes, positions.Games());
    for (std::int32_t count : positions.players)
        AppendLE32(bytes, count);
    return bytes;
}

std::optional<RecordPositions> DecodeIndex(std::string_view index, const platform::FileStamp& games,
                                           std::int32_t declared) {
    // The size is tested first, so that the reads of the fixed part below stay inside the index.
    if (index.size() < FixedSize || index.substr(0, IndexHeader.size()) != IndexHeader ||
        index.substr(IndexHeader.size(), StampSize) != EncodeStamp(games))
        return std::nullopt;
    const std::int32_t count = ReadLE32(index.data() + FixedSize - 4);
    // A negative count is refused before the cast would turn it into a huge size.
    if (count < 0 || index.size() != FixedSize + 4 * static_cast<std::size_t>(count) ||
        count != declared)
        return std::nullopt;
    RecordPositions positions;
    positions.starts.reserve(static_cast<std::size_t>(count) + 1);
    positions.players.reserve(static_cast<std::size_t>(count));
    for (std::int32_t game = 0; game < count; ++game) {
        const std::int32_t players =
            ReadLE32(index.data() + FixedSize + 4 * static_cast<std::size_t>(game));
        // Checked before multiplying, as the scan of games.dat checks it.
        if (players < 1 ||
            static_cast<std::uint64_t>(players) > games.size / (PlayerRecordFixedSize + 4))
            return std::nullopt;
        positions.Add(players);
        // Each count may be possible alone while their sum runs past the end of games.dat.
        if (positions.End() > games.size) return std::nullopt;
    }
    return positions;
}

} // namespace fragtally

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// games.dat.index: where the records of a big games.dat begin, kept beside it for the next start,
// since finding them means reading the whole file, which takes tens of milliseconds for 100,000
// games. It holds what games.dat was when it was written (device, file number, size, time of
// change, permissions) and counts only while games.dat is still exactly that.

#include "fragtally/core/Records.h"
#include "platform/File.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace fragtally {

inline constexpr std::string_view IndexFile = "games.dat.index";
inline constexpr std::int32_t IndexFrom = 1000; // the fewest games worth an index file

// The largest index that can describe a games.dat of `size` bytes.
std::uint64_t IndexLimit(std::uint64_t size);
// The index of games.dat as `games` describes it, whose whole records lie at `positions`.
std::string EncodeIndex(const platform::FileStamp& games, const RecordPositions& positions);
// The positions that `index` gives for games.dat as `games` describes it, whose count is
// `declared`; nothing when the index describes another file or does not fit this one.
std::optional<RecordPositions> DecodeIndex(std::string_view index, const platform::FileStamp& games,
                                           std::int32_t declared);

} // namespace fragtally

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// totals.dat.mark, beside totals.dat: what its figures were summed from, so that they are shown
// only while they still hold. totals.dat keeps its 76 bytes, which other tools read; a crash
// between a pass and the rewrite of totals.dat, a hand-made or cut totals.dat, or a games.dat
// changed since all leave a totals.dat that its mark does not describe.

#include "platform/File.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace fragtally {

inline constexpr std::string_view TotalsMarkFile = "totals.dat.mark";
// A mark is never bigger than this: a few numbers and a name.
inline constexpr std::uint64_t TotalsMarkLimit = 1 << 12;

// The mark of `totals` (totals.dat's bytes), the figures of `playerName` over games.dat as
// `games` describes it.
std::string EncodeTotalsMark(const platform::FileStamp& games, std::string_view totals,
                             std::string_view playerName);

// Whether `mark` says that `totals` are the figures of `playerName` over games.dat as `games`
// describes it now.
bool TotalsMarkHolds(std::string_view mark, const platform::FileStamp& games,
                     std::string_view totals, std::string_view playerName);

} // namespace fragtally

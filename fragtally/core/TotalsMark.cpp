// SPDX-License-Identifier: GPL-3.0-or-later
#include "fragtally/core/TotalsMark.h"

#include "fragtally/core/StampBytes.h"

namespace fragtally {

namespace {

constexpr std::string_view MarkHeader = "fragtally totals\n";

} // namespace

// The header, games.dat's stamp, totals.dat's bytes, then the name to the end: a name may hold
// any byte.
std::string EncodeTotalsMark(const platform::FileStamp& games, std::string_view totals,
                             std::string_view playerName) {
    std::string mark(MarkHeader);
    mark += EncodeStamp(games);
    mark += totals;
    mark += playerName;
    return mark;
}

bool TotalsMarkHolds(std::string_view mark, const platform::FileStamp& games,
                     std::string_view totals, std::string_view playerName) {
    return mark == EncodeTotalsMark(games, totals, playerName);
}

} // namespace fragtally

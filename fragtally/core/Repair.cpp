// SPDX-License-Identifier: GPL-3.0-or-later
#include "fragtally/core/Repair.h"

#include "platform/DamagedCopy.h"

namespace fragtally {

platform::Result<Repaired> RepairGames(GameStore& store) {
    // Summing reads every record, so a name without its NUL is found as well as a bad count.
    if (auto sum = store.SumTotals({}); !sum) return platform::Failure{sum.error()};
    if (!store.Damage()) {
        auto count = store.CountGames();
        if (!count) return platform::Failure{count.error()};
        return Repaired{*count, {}};
    }

    auto kept = platform::KeepDamagedCopy(store.GamesPath());
    if (!kept) return platform::Failure{kept.error()};
    if (auto cut = store.CutToWholeGames(); !cut) return platform::Failure{cut.error()};
    auto count = store.CountGames();
    if (!count) return platform::Failure{count.error()};
    return Repaired{*count, kept->string()};
}

} // namespace fragtally

#include "fragtally/core/Repair.h"

#include <system_error>

namespace fs = std::filesystem;

namespace fragtally {

namespace {

// games.dat.damaged, then games.dat.damaged.2, .3 ...: an earlier copy is never replaced.
platform::Result<std::string> KeepCopy(const fs::path& games) {
    for (int n = 1; n < 1000; ++n) {
        fs::path copy = games;
        copy += n == 1 ? ".damaged" : ".damaged." + std::to_string(n);
        std::error_code ec;
        if (fs::copy_file(games, copy, fs::copy_options::none, ec)) return copy.string();
        if (ec != std::errc::file_exists) return platform::CannotCreate(copy.string(), {});
    }
    return platform::CannotCreate(games.string() + ".damaged", {});
}

} // namespace

platform::Result<Repaired> RepairGames(GameStore& store) {
    // Summing reads every record, so a name without its NUL is found as well as a bad count.
    if (auto sum = store.SumTotals({}); !sum) return platform::Failure{sum.error()};
    auto mark = store.Mark();
    if (!mark) return platform::Failure{mark.error()};
    if (!store.Damage()) return Repaired{mark->games, {}};

    auto kept = KeepCopy(store.GamesPath());
    if (!kept) return platform::Failure{kept.error()};
    if (auto cut = store.Rollback(*mark); !cut) return platform::Failure{cut.error()};
    if (auto count = store.CountGames(); !count) return platform::Failure{count.error()};
    return Repaired{mark->games, *kept};
}

} // namespace fragtally

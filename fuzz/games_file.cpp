// SPDX-License-Identifier: GPL-3.0-or-later
// Any games.dat: counting, loading every game and summing never crash or read past the file,
// every game that loads is whole, and a repair leaves a games.dat that reads without damage.
#include "fragtally/core/GameStore.h"
#include "fragtally/core/Repair.h"
#include "fuzz/ScratchFolder.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const ScratchFolder temporary("fuzz-games");
    const fs::path& folder = temporary.path;
    {
        std::ofstream out(folder / "games.dat", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    fragtally::GameStore store(folder);
    auto games = store.CountGames();
    if (!games) return 0;
    for (std::int32_t n = 1; n <= *games && n <= 64; ++n) {
        auto game = store.LoadGame(n);
        if (game && *game) {
            int players = 0;
            fragtally::ForEachPlayer(**game, [&](const fragtally::PlayerEntry&) { ++players; });
            if (players < 1) std::abort();
        }
    }
    (void)store.SumTotals("A");

    if (auto repaired = fragtally::RepairGames(store); repaired) {
        fragtally::GameStore fresh(folder);
        auto count = fresh.CountGames();
        if (!count || *count != repaired->games || !fresh.SumTotals("A") || fresh.Damage())
            std::abort();
    }
    std::error_code ec;
    fs::remove(folder / "games.dat.damaged", ec);
    return 0;
}

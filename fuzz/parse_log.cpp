// SPDX-License-Identifier: GPL-3.0-or-later
// Any console log: a whole pass reads it without reading outside it, stores its games or says
// why not, and every game it stores loads whole.
#include "fragtally/core/GameStore.h"
#include "fragtally/core/ParseLogCommand.h"
#include "fuzz/ScratchFolder.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const ScratchFolder temporary("fuzz-log");
    const fs::path logs = temporary.path / "logs", store = temporary.path / "data";
    std::error_code ec;
    fs::remove_all(logs, ec);
    fs::remove_all(store, ec);
    fs::create_directories(logs);
    fs::create_directories(store);
    {
        std::ofstream out(logs / "qconsole.log", std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    fragtally::GameStore games(store);
    const fragtally::ParseResult result = fragtally::ParseLogCommand(games, logs.string(), "A");
    if (result.outcome != fragtally::ParseOutcome::Read) std::abort();
    auto count = games.CountGames();
    if (!count || *count != result.gamesStored) std::abort();
    for (std::int32_t n = 1; n <= *count; ++n) {
        auto game = games.LoadGame(n);
        if (!game || !*game) std::abort();
    }
    return 0;
}

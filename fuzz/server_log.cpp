// SPDX-License-Identifier: GPL-3.0-or-later
// Any server log: read in chunks it gives the games a line-by-line reading gives, a whole pass
// stores them or says why not, every game it stores loads whole, the files it keeps beside
// games.dat read back, and a second pass over the same log stores nothing more.
#include "fragtally/core/GameIdentity.h"
#include "fragtally/core/LogSources.h"
#include "fragtally/core/ParseLogCommand.h"
#include "fragtally/core/ServerLog.h"
#include "fuzz/ScratchFolder.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// Counts the games a read hands on; refuses none.
struct CountingSink : fragtally::ServerSink {
    int games = 0;
    platform::Status OnServerGame(const fragtally::GameIdentity&,
                                  const fragtally::GameSection& game) override {
        if (game.players.empty()) std::abort();
        ++games;
        return {};
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const ScratchFolder temporary("fuzz-server");
    const fs::path logs = temporary.path / "logs", store = temporary.path / "data";
    std::error_code ec;
    fs::remove_all(logs, ec);
    fs::remove_all(store, ec);
    fs::create_directories(logs);
    fs::create_directories(store);
    // Begun as a server's log is, so that the pass reads it as one.
    const fs::path log = logs / "games.log";
    {
        std::ofstream out(log, std::ios::binary);
        out << "  0:00 InitGame: \\sv_hostname\\fuzz\n";
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }

    auto file = platform::File::Open(log, platform::OpenMode::Read);
    if (!file) std::abort();
    CountingSink sink;
    const fragtally::ServerRead read =
        fragtally::ReadServerLog(file.value, 0, fs::file_size(log), sink);
    if (read.error || !read.refused.empty() || read.resumeAt > fs::file_size(log)) std::abort();

    fragtally::GameStore games(store);
    fragtally::LogBook book(store);
    const fragtally::ParseResult result =
        fragtally::ParseLogFileCommand(games, book, log.string(), "A");
    if (result.outcome != fragtally::ParseOutcome::Read || !result.server ||
        result.gamesStored + result.gamesKnown != sink.games || result.readTo != read.resumeAt)
        std::abort();
    auto count = games.CountGames();
    if (!count || *count != result.gamesStored) std::abort();
    for (std::int32_t n = 1; n <= *count; ++n) {
        auto game = games.LoadGame(n);
        if (!game || !*game) std::abort();
    }
    auto identities = fragtally::ReadGameIdentities(store, *count);
    auto sources = fragtally::ReadLogSources(store);
    if (!identities || static_cast<std::int32_t>(identities->size()) != *count || !sources ||
        sources->size() != 1)
        std::abort();
    const fragtally::ParseResult again =
        fragtally::ParseLogFileCommand(games, book, log.string(), "A");
    if (again.outcome != fragtally::ParseOutcome::Read || again.gamesStored != 0) std::abort();
    return 0;
}

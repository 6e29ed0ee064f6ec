#pragma once
// games.dat and totals.dat in the data folder: every stored game, and the lifetime totals of the
// configured player summed over them. Both files keep the exact binary layout other tools read.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fragtally/core/Tally.h"
#include "platform/Result.h"

namespace fragtally {

struct Totals {
    KillCounters Kills{};
    SuicideCounters Suicides{};
};

inline constexpr std::string_view GamesFile = "games.dat";
inline constexpr std::string_view TotalsFile = "totals.dat";

// One data folder. Keeps an index of record positions in memory so that browsing and rebuilding
// stay fast with many games; the index follows the file when another program appends to it.
class GameStore {
public:
    explicit GameStore(std::filesystem::path dataFolder);

    platform::Status EnsureDataFiles();
    platform::Result<std::int32_t> CountGames(); // the whole games games.dat holds
    platform::Result<Totals> ReadTotals();
    // Nothing for n outside 1..CountGames(), or for a game that is not whole.
    platform::Result<std::optional<PlayerIndex>> LoadGame(std::int32_t n);
    platform::Status AppendGame(const PlayerIndex& index, int players);
    platform::Status RebuildTotals(std::string_view playerName);
    platform::Result<Totals> SumTotals(std::string_view playerName); // RebuildTotals without writing

    // Set when the last read of games.dat found it damaged: its count promises more games than
    // it holds whole, or a record is cut short or absurd. Whole games before the damage stay
    // readable; nothing after it is read.
    const std::optional<std::string>& Damage() const;

    const std::filesystem::path& folder() const;
    // ...
};

} // namespace fragtally

#pragma once
// games.dat and totals.dat in the data folder: every stored game, and the lifetime totals of the
// configured player summed over them. Both files keep the exact binary layout other tools read.

#include "fragtally/core/Tally.h"
#include "platform/FileDescriptor.h"
#include "platform/Result.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <sys/types.h>
#include <vector>

namespace fragtally {

struct Totals {
    KillCounters Kills{};
    SuicideCounters Suicides{};
};

inline constexpr std::string_view GamesFile = "games.dat";
inline constexpr std::string_view TotalsFile = "totals.dat";
inline constexpr std::size_t TotalsSize = 76;
inline constexpr std::size_t PlayerRecordFixedSize = 140; // name, kills, suicides

// The 76 bytes of totals.dat.
std::string EncodeTotals(const Totals& totals);

// Where games.dat stood before a pass: its count and the end of its last whole record.
struct StoreMark {
    std::int32_t games = 0;
    std::uint64_t end = 4;
};

// One data folder. Keeps an index of record positions in memory so that browsing and rebuilding
// stay fast with many games; the index follows the file when another program changes it.
// Failures name the file: "Cannot open file <path>", "Cannot create file <path>".
class GameStore {
public:
    explicit GameStore(std::filesystem::path dataFolder);

    platform::Status EnsureDataFiles();
    platform::Result<std::int32_t> CountGames(); // the whole games games.dat holds
    platform::Result<Totals> ReadTotals();       // a short totals.dat reads as far as it goes
    // Nothing for n outside 1..CountGames(), or for a game that is not whole.
    platform::Result<std::optional<PlayerIndex>> LoadGame(std::int32_t n);
    // Writes the record after the last whole one, then the new count: a pass that is killed
    // leaves the old games and every whole new one. Refused while games.dat is damaged.
    platform::Status AppendGame(const PlayerIndex& index, int players);
    // Between these two, as during a pass, games.dat stays open once AppendGame has opened it and
    // is taken to be this store's alone, so that a game costs only its two writes.
    // EndAppending closes games.dat and reports a close that failed (the system's last word on
    // the writes); calling it again, or without appends, does nothing.
    void BeginAppending();
    platform::Status EndAppending();
    // Sums the whole games only; check Damage() afterwards.
    platform::Status RebuildTotals(std::string_view playerName);
    platform::Result<Totals>
    SumTotals(std::string_view playerName);             // RebuildTotals without writing
    platform::Status WriteTotals(const Totals& totals); // replaces totals.dat whole

    // Set when the last look at games.dat found it damaged: its count promises more games than
    // it holds whole, or a record is cut short or absurd (a player count below 1 or too big for
    // the file, a name without its NUL). Whole games before the damage stay readable; nothing
    // after it is read, and nothing is appended to a damaged file.
    const std::optional<std::string>& Damage() const;

    // Taking back a failed pass: Mark() before it, Rollback() puts count and length back.
    platform::Result<StoreMark> Mark();
    platform::Status Rollback(const StoreMark& mark);

    const std::filesystem::path& folder() const;
    std::filesystem::path GamesPath() const;
    std::filesystem::path TotalsPath() const;

private:
    struct FileStamp {
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = -1;
        std::int64_t modified = 0;
        bool operator==(const FileStamp&) const = default;
    };

    static FileStamp StampOf(const struct stat& info);
    platform::Status Refresh();      // brings the index up to date with games.dat
    platform::Status Follow(int fd); // the same with games.dat open already
    platform::Status Scan(int fd, const FileStamp& stamp);
    void MarkDamaged(std::int32_t wholeGames);
    std::int32_t WholeGames() const;
    platform::Result<Totals> Sum(std::string_view playerName);

    std::filesystem::path folder_;
    FileStamp stamp_;
    std::int32_t declared_ = 0;         // the count games.dat gives
    std::vector<std::uint64_t> starts_; // the record positions of the whole games, and the end
    std::optional<std::string> damage_;
    bool holding_ = false;
    platform::FileDescriptor held_{-1}; // games.dat, open between BeginAppending and EndAppending
};

} // namespace fragtally

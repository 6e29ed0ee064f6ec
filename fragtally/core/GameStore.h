// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// games.dat and totals.dat in the data folder: every stored game, and the lifetime totals of the
// configured player summed over them. Both files keep the exact binary layout other tools read
// (Records.h).

#include "fragtally/core/IndexFile.h"
#include "fragtally/core/Journal.h"
#include "fragtally/core/NameRule.h"
#include "fragtally/core/RecordWriter.h"
#include "fragtally/core/Records.h"
#include "fragtally/core/Tally.h"
#include "platform/File.h"
#include "platform/Result.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fragtally {

inline constexpr std::string_view GamesFile = "games.dat";
inline constexpr std::string_view TotalsFile = "totals.dat";
// How long a command waits for another copy of the program to let go of the data folder.
inline constexpr std::chrono::milliseconds LockPatience{3000};

// A stored game as one player's point on the trends chart: his kills (the ten kill counters, the
// captures apart) and his deaths (every kill line that names him the victim, his own included,
// and his suicides).
struct TrendPoint {
    std::int32_t game = 0; // its number, from 1
    std::int64_t kills = 0;
    std::int64_t deaths = 0;
    bool operator==(const TrendPoint&) const = default;
};

// Player p of a stored game numbered `game`, as a point on the chart.
TrendPoint TrendPointOf(const RecordView& record, std::size_t p, std::int32_t game);

// A name and the number of stored games it played in.
using NameCount = std::pair<std::string, std::int32_t>;

// The data folder held by one command: every command that writes it holds it alone, so that
// two copies of the program never write it at once. Released when it goes out of scope.
// Damaged: held, but the journal of a pass cut off cannot be trusted (GameStore::Damage()), so
// nothing was finished or undone; only a repair may go on.
struct FolderHold {
    enum class Outcome { Held, Busy, Failed, Damaged } outcome = Outcome::Failed;
    std::string message; // for Busy, Failed and Damaged, ready to show
    platform::FolderLock lock;
    explicit operator bool() const { return outcome == Outcome::Held; }
};

// One data folder. Keeps an index of record positions in memory so that browsing and rebuilding
// stay fast with many games; the index follows the file when another program changes it.
// Failures name the file and give the system's reason: "Cannot open file <path>: <reason>".
//
// A pass over the log stores its games all or nothing: they are written after the last whole
// game in batches, flushed to the disk, and only then counted, in one write of the count that
// follows the archiving of the log. Just before the log is archived, a journal beside games.dat
// names the log's two places and the counts before and after; a pass that is cut off after that
// (a crash, a power loss) is finished or undone by the next command that looks at the folder,
// according to whether the log took its new name (Recovery.h), as far as the journal agrees with
// the files. At every moment, then, either the log is in place and none of its games is counted,
// or all of them are and the log is archived.
class GameStore {
public:
    explicit GameStore(std::filesystem::path dataFolder,
                       std::chrono::milliseconds lockPatience = LockPatience);

    // Takes the data folder for this command alone, waiting a while for another copy of the
    // program that holds it, and finishes or undoes a pass that was cut off (Damaged, with the
    // folder held and nothing changed, when its journal cannot be trusted).
    FolderHold Hold();

    platform::Status EnsureDataFiles();
    platform::Result<std::int32_t> CountGames(); // the whole games games.dat holds
    platform::Result<Totals> ReadTotals();       // a short totals.dat reads as far as it goes
    // Nothing for n outside 1..CountGames(), or for a game that is not whole.
    platform::Result<std::optional<PlayerIndex>> LoadGame(std::int32_t n);

    // Outside a pass: writes the record after the last whole one, then the new count. Within a
    // pass: adds the game to the pass. Refused while games.dat is damaged.
    platform::Status AppendGame(const PlayerIndex& index, int players);

    // A pass, for the folder's holder: BeginPass, AppendGame for each game (or AppendRecords for
    // games laid out already), FlushPass when the log has been read, ArchivingLog with the log's
    // path and new name just before it is renamed, and CommitPass once it is. AbortPass takes back
    // a pass that fails before its log is renamed.
    platform::Status BeginPass();
    // Records as EncodeGame lays them out, one after the other, and their player counts. Takes
    // the bytes, leaving `records` empty (its memory then another buffer's, to be filled again).
    platform::Status AppendRecords(std::string& records, std::span<const std::int32_t> players);
    platform::Status FlushPass();
    platform::Status ArchivingLog(const platform::FileStamp& log, const std::string& logPath,
                                  const std::string& archivedAs);
    platform::Status CommitPass();
    platform::Status AbortPass();
    std::int32_t PassGames() const; // the games of the pass so far

    using RecordVisit = std::function<void(std::int32_t game, const RecordView& record)>;
    // Visits the whole games numbered `first` to `last` (from 1) in file order, up to a damaged
    // record; check Damage() afterwards. The record lies in a buffer the next visit reuses.
    platform::Status ForEachGame(std::int32_t first, std::int32_t last, const RecordVisit& visit);

    // Which stored names are one player's, for every query of a player's figures and for the
    // names (NameRule.h); every name exact until it is set.
    void SetNameRule(NameRule rule) { names_ = std::move(rule); }
    const NameRule& Names() const { return names_; }

    // Sums the whole games only; check Damage() afterwards.
    platform::Result<Totals> SumTotals(std::string_view playerName);
    platform::Status RebuildTotals(std::string_view playerName);
    // The whole games `playerName` played in, oldest first.
    platform::Result<std::vector<TrendPoint>> Trends(std::string_view playerName);
    // Every player of the whole games, the one that played in most games first (then by name);
    // none, and no file created, where there is no games.dat. A player of several names is
    // named as his aliases line shows him, else by the spelling he played most games under.
    platform::Result<std::vector<NameCount>> PlayerNames();
    // Replaces totals.dat whole with `playerName`'s figures over games.dat as the store last read
    // it, and marks them so (TotalsMark.h).
    platform::Status WriteTotals(const Totals& totals, std::string_view playerName);
    // The lifetime totals of `playerName` as the window shows them: totals.dat's while its mark
    // says they are his over games.dat as it is, otherwise summed from the games, as when
    // totals.dat is owed. Check Damage() afterwards.
    platform::Result<Totals> LifetimeTotals(std::string_view playerName);
    // Whether totals.dat holds `playerName`'s figures over games.dat as it is.
    platform::Result<bool> TotalsHold(std::string_view playerName);

    // Set when the last look at the folder found a data file damaged. The journal of a pass
    // cut off, when games.dat and the log do not agree with it: nothing is finished or undone,
    // and no command writes the folder until it is repaired; games.dat reads as its count says.
    // Or games.dat: its count promises more games than it holds whole, or a record is cut short
    // or absurd (a player count below 1 or too big for the file, a name without its NUL). Whole
    // games before the damage stay readable; nothing after it is read, and nothing is appended
    // to a damaged file.
    const std::optional<std::string>& Damage() const;
    bool JournalDamaged() const { return journalDamage_.has_value(); }

    std::filesystem::path GamesPath() const;
    std::filesystem::path TotalsPath() const;
    std::filesystem::path JournalPath() const;
    std::filesystem::path IndexPath() const;
    std::filesystem::path TotalsMarkPath() const;

    // For tests: called after every step of a pass that reaches the disk, so that a test can
    // stop the pass there as a crash would.
    void SetStepHook(std::function<void()> hook);

private:
    struct Pass {
        // `step` after every write of the records. Written out, not defaulted: clang cannot yet
        // use the member initializers below where std::optional<Pass> asks whether a Pass can
        // be made, inside GameStore.
        explicit Pass(std::function<void()> step) : writer(file, std::move(step)) {}
        platform::File file;
        RecordWriter writer; // the records on their way to the disk
        StoreMark before;
        std::uint64_t end = 0;             // where the next record goes
        std::uint64_t flushed = 0;         // the records up to here are with the writer
        std::string batch;                 // the records not yet written
        std::vector<std::int32_t> players; // the player count of each of the pass's records
        bool journal = false;
    };

    platform::Status Refresh();                          // brings the index up to date
    platform::Status Follow(const platform::File& file); // the same with games.dat open
    platform::Status Scan(const platform::File& file, const platform::FileStamp& stamp);
    bool ReadIndex(const platform::File& file, const platform::FileStamp& stamp);
    void WriteIndex() const;
    // Puts games.dat back to `mark`, on the disk: its count, and no byte after the mark's end.
    platform::Status SetGames(const StoreMark& mark);
    // Finishes or undoes a pass cut off, where the journal can be trusted.
    platform::Status Recover();
    platform::Status AppendToPass(const PlayerIndex& index, int players);
    platform::Status WriteBatch();
    platform::Status RemoveJournal() const;
    void MarkDamaged(std::int32_t wholeGames);
    // totals.dat's figures, when its mark says they are `playerName`'s over games.dat as it is.
    platform::Result<std::optional<Totals>> MarkedTotals(std::string_view playerName);
    void Step() const;

    std::filesystem::path folder_;
    std::chrono::milliseconds patience_;
    platform::FileStamp stamp_;
    bool followed_ = false;                    // stamp_ describes the file the index was built from
    std::int32_t declared_ = 0;                // the count games.dat gives
    RecordPositions positions_;                // of the whole games
    std::optional<std::string> damage_;        // of games.dat
    std::optional<std::string> journalDamage_; // of the journal
    std::optional<Pass> pass_;
    NameRule names_;
    std::function<void()> stepHook_;
};

} // namespace fragtally

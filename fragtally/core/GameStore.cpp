// SPDX-License-Identifier: GPL-3.0-or-later
#include "fragtally/core/GameStore.h"

#include "fragtally/core/Bytes.h"
#include "fragtally/core/RecordScan.h"
#include "fragtally/core/TotalsMark.h"
#include "platform/AtomicFile.h"

#include <algorithm>

namespace fs = std::filesystem;

namespace fragtally {

using platform::File;
using platform::Io;
using platform::OpenMode;

namespace {

// Reads and appends the records of games.dat through an index of their positions in memory, and
// keeps totals.dat with a mark that tells whose figures it holds. Most queries begin with Refresh,
// which creates missing data files, tries to settle a pass that was cut off, and has Follow bring
// the index up to date. Follow keeps the index while the file's stamp is unchanged, else loads the
// saved one, else scans the records. followed_ ties stamp_ and positions_ to the file: code that
// changes games.dat clears it first or on the way out, so that a failure leads to a fresh look.
std::string CountText(std::int64_t n) {
    return std::to_string(n) + (n == 1 ? " game" : " games");
}

// A new data file with its empty content; an existing one is left alone.
platform::Status CreateIfMissing(const fs::path& path, std::string_view content) {
    // Creating and checking for existence are one step, so a file that another program makes in
    // the meantime is not overwritten.
    Io<File> file = File::Open(path, OpenMode::CreateNew);
    if (file.error == std::errc::file_exists) return {};
    if (!file) return platform::CannotCreate(path.string(), file.error);
    std::error_code error = file.value.WriteAt(content, 0);
    if (std::error_code closed = file.value.Close(); !error) error = closed;
    // After a failed write or close the partial file is removed; left there, it would pass for an
    // existing file on the next call and never get its content.
    if (!error) return {};
    (void)platform::RemoveFile(path);
    return platform::CannotCreate(path.string(), error);
}

} // namespace

GameStore::GameStore(fs::path dataFolder, std::chrono::milliseconds lockPatience)
    : folder_(std::move(dataFolder)), patience_(lockPatience) {}

fs::path GameStore::GamesPath() const {
    return folder_ / GamesFile;
}
fs::path GameStore::TotalsPath() const {
    return folder_ / TotalsFile;
}
fs::path GameStore::JournalPath() const {
    return folder_ / JournalFile;
}
fs::path GameStore::IndexPath() const {
    return folder_ / IndexFile;
}
fs::path GameStore::TotalsMarkPath() const {
    return folder_ / TotalsMarkFile;
}
// Damage to the journal hides damage to games.dat while both are set.
const std::optional<std::string>& GameStore::Damage() const {
    return journalDamage_ ? journalDamage_ : damage_;
}
void GameStore::SetStepHook(std::function<void()> hook) {
    stepHook_ = std::move(hook);
}
void GameStore::Step() const {
    if (stepHook_) stepHook_();
}

platform::Status GameStore::EnsureDataFiles() {
    if (auto status = CreateIfMissing(GamesPath(), EncodeLE32(0)); !status) return status;
    return CreateIfMissing(TotalsPath(), std::string(TotalsSize, '\0'));
}

platform::Status GameStore::Refresh() {
    if (auto status = EnsureDataFiles(); !status) return status;
    // A pass cut off: finished or undone here, unless a pass of another copy is under way. A
    // journal that cannot be trusted changes nothing: games.dat reads as its count says.
    journalDamage_.reset();
    if (platform::StampOf(JournalPath())) {
        // Does not wait: a held lock may mean that another copy is in the middle of its pass, and
        // then the journal is its own to settle. Reading goes on with the games counted so far.
        if (Io<platform::FolderLock> lock =
                platform::FolderLock::Acquire(folder_, std::chrono::milliseconds(0))) {
            // A failed recovery ends the refresh, unless it found the journal damaged: then the
            // games stay readable and Damage() tells of it.
            if (auto recovered = Recover(); !recovered && !journalDamage_) return recovered;
        }
    }
    Io<File> file = File::Open(GamesPath(), OpenMode::Read);
    if (!file) return platform::CannotOpen(GamesPath().string(), file.error);
    return Follow(file.value);
}

platform::Status GameStore::Follow(const File& file) {
    Io<platform::FileStamp> stamp = file.Stamp();
    if (!stamp) return platform::CannotOpen(GamesPath().string(), stamp.error);
    if (followed_ && stamp.value == stamp_) return {};
    // The saved index spares a walk over all the records; when it is absent or does not fit this
    // file, the scan replaces it.
    if (ReadIndex(file, stamp.value)) return {};
    platform::Status scanned = Scan(file, stamp.value);
    // An index of a damaged file is not saved here, and below IndexFrom games the file is simply
    // scanned again.
    if (scanned && !damage_ && positions_.Games() >= IndexFrom) WriteIndex();
    return scanned;
}

// False means that a scan is needed, not that the command fails. The members change only after the
// index has been decoded against the stamp and the file's own count, so a refused index leaves
// them as they were.
bool GameStore::ReadIndex(const File& file, const platform::FileStamp& stamp) {
    platform::Result<std::string> bytes =
        platform::ReadWholeFile(IndexPath(), IndexLimit(stamp.size));
    if (!bytes) return false;
    char count[CountSize] = {};
    Io<std::size_t> got = file.ReadAt(count, sizeof count, 0);
    if (!got || got.value != CountSize) return false;
    std::optional<RecordPositions> positions = DecodeIndex(*bytes, stamp, ReadLE32(count));
    if (!positions) return false;
    positions_ = std::move(*positions);
    declared_ = positions_.Games();
    damage_.reset();
    stamp_ = stamp;
    followed_ = true;
    return true;
}

void GameStore::WriteIndex() const {
    // Only a help for the next start: a folder that refuses it loses nothing.
    (void)platform::WriteFileAtomically(IndexPath(), EncodeIndex(stamp_, positions_));
}

platform::Status GameStore::Scan(const File& file, const platform::FileStamp& stamp) {
    // Cleared until the walk succeeds, so that a read error halfway does not leave a partial index
    // passing for a current one.
    followed_ = false;
    damage_.reset();
    positions_ = {};
    const std::uint64_t size = stamp.size;
    const std::string path = GamesPath().string();

    char header[CountSize] = {}; // a count cut short reads as far as it goes
    if (Io<std::size_t> got = file.ReadAt(header, sizeof header, 0); !got)
        return platform::CannotOpen(path, got.error);
    declared_ = ReadLE32(header);
    // The count comes from the file and may be absurd, so the reservation is capped by the number
    // of smallest records the file has room for; a negative count reserves as zero.
    const std::uint64_t most = size / RecordSize(1) + 1;
    positions_.starts.reserve(
        std::min<std::uint64_t>(static_cast<std::uint64_t>(std::max(declared_, 0)), most) + 1);
    FileWindow window(file, size);
    // False here is a failed read. Damaged records show instead as fewer games than the count
    // declares, and are handled below.
    if (!WalkRecords(window, declared_, positions_))
        return platform::CannotOpen(path, window.Error());
    stamp_ = stamp;
    followed_ = true;
    // The file still counts as followed: its whole games can be used, and the same damaged file is
    // not scanned again at each look.
    if (positions_.Games() != declared_) MarkDamaged(positions_.Games());
    return {};
}

// Drops the games after the last whole one from the index and words the message: with 5 declared
// and 3 whole, it says 5 games, but only games 1 to 3 can be read.
void GameStore::MarkDamaged(std::int32_t wholeGames) {
    positions_.Cut(wholeGames);
    // Games after the damage may be whole too (a repair finds them), but are not read.
    const std::string readable =
        wholeGames == 0   ? "none can be read"
        : wholeGames == 1 ? "only game 1 can be read"
                          : "only games 1 to " + std::to_string(wholeGames) + " can be read";
    damage_ =
        GamesPath().string() + " is damaged: it says " + CountText(declared_) + ", but " + readable;
}

platform::Result<std::int32_t> GameStore::CountGames() {
    if (auto status = Refresh(); !status) return platform::Failure{status.error()};
    return positions_.Games();
}

platform::Result<Totals> GameStore::ReadTotals() {
    if (auto status = EnsureDataFiles(); !status) return platform::Failure{status.error()};
    const std::string path = TotalsPath().string();
    Io<File> file = File::Open(TotalsPath(), OpenMode::Read);
    if (!file) return platform::CannotOpen(path, file.error);
    // Zeroed first, so the bytes that a short file lacks read as zero.
    char bytes[TotalsSize] = {};
    if (Io<std::size_t> got = file.value.ReadAt(bytes, sizeof bytes, 0); !got)
        return platform::CannotOpen(path, got.error);
    return DecodeTotals(bytes);
}

platform::Result<std::optional<PlayerIndex>> GameStore::LoadGame(std::int32_t n) {
    if (auto status = Refresh(); !status) return platform::Failure{status.error()};
    // A number out of range is an empty result, not a failure.
    if (n < 1 || n > positions_.Games()) return std::optional<PlayerIndex>();
    const std::string path = GamesPath().string();
    const std::uint64_t start = positions_.starts[static_cast<std::size_t>(n) - 1];
    // starts holds one entry more than there are games, the last being the end of the last record,
    // so game n runs from starts[n - 1] to starts[n] even when it is the last.
    const std::uint64_t size = positions_.starts[static_cast<std::size_t>(n)] - start;
    const auto players =
        static_cast<std::size_t>(positions_.players[static_cast<std::size_t>(n) - 1]);

    std::vector<char> record(size);
    Io<File> file = File::Open(GamesPath(), OpenMode::Read);
    if (!file) return platform::CannotOpen(path, file.error);
    Io<std::size_t> got = file.value.ReadAt(record.data(), record.size(), start);
    if (!got) return platform::CannotOpen(path, got.error);
    // The file was opened anew after the refresh, so the record's length and player count are
    // compared with the index before its contents are used. The length comes first, as the count
    // cannot be read from a record cut short.
    if (got.value != size || ReadLE32(record.data()) != static_cast<std::int32_t>(players)) {
        followed_ = false; // changed under us: look again next time
        return platform::Failure{"Cannot open file " + path + ": it changed while it was read"};
    }
    const RecordView view(record.data(), players);
    // A name that does not end within the record makes this game the first damaged one: if it is
    // game 3, games 1 and 2 stay readable.
    if (!view.NamesEnd()) {
        MarkDamaged(n - 1);
        return std::optional<PlayerIndex>();
    }
    return std::optional<PlayerIndex>(view.Index());
}

platform::Status GameStore::AppendGame(const PlayerIndex& index, int players) {
    // A game without players is skipped and counts as success.
    if (players <= 0) return {};
    if (pass_) return AppendToPass(index, players);

    std::string record;
    // Encoded before the file is opened, so an incomplete game is refused with nothing written.
    if (!EncodeGame(index, players, record))
        return platform::Failure{"The game to store is not complete: " + GamesPath().string() +
                                 " is unchanged"};
    const std::string path = GamesPath().string();
    Io<File> file = File::Open(GamesPath(), OpenMode::ReadWrite);
    if (file.error == std::errc::no_such_file_or_directory) {
        if (auto status = EnsureDataFiles(); !status) return status;
        file = File::Open(GamesPath(), OpenMode::ReadWrite);
    }
    if (!file) return platform::CannotOpen(path, file.error);
    // Brings the index in line with this very file, since the place of the new record and the new
    // count are both taken from it.
    if (auto status = Follow(file.value); !status) return status;
    if (damage_) return platform::Failure{*damage_};
    // The record goes after the last whole one (over whatever an interrupted pass left there) and
    // only then does the count take it in: a count never points at a record that is not whole.
    std::error_code error = file.value.WriteAt(record, positions_.End());
    if (!error) error = file.value.WriteAt(EncodeLE32(positions_.Games() + 1), 0);
    // Stamped after both writes, so that the store's own change does not look like another
    // program's and cause a rescan.
    Io<platform::FileStamp> stamp = file.value.Stamp();
    if (!error) error = stamp.error;
    if (std::error_code closed = file.value.Close(); !error) error = closed;
    // Stays cleared if anything above failed, as the file may then hold part of the change; the
    // members below are updated after success alone.
    followed_ = false;
    if (error) return platform::CannotCreate(path, error);
    positions_.Add(players);
    declared_ = positions_.Games();
    stamp_ = stamp.value;
    followed_ = true;
    return {};
}

// The positions in memory are not cut to the mark; with followed_ cleared, the next look at the
// file rebuilds them.
platform::Status GameStore::SetGames(const StoreMark& mark) {
    const std::string path = GamesPath().string();
    followed_ = false;
    Io<File> file = File::Open(GamesPath(), OpenMode::ReadWrite);
    if (!file) return platform::CannotOpen(path, file.error);
    // The count first: should the truncation fail, the records past it are only unused bytes.
    std::error_code error = file.value.WriteAt(EncodeLE32(mark.games), 0);
    Io<platform::FileStamp> stamp = file.value.Stamp();
    if (!error) error = stamp.error;
    // A file that already ends at or before the mark keeps its size.
    if (!error && stamp.value.size > mark.end) error = file.value.Truncate(mark.end);
    if (!error) error = file.value.Sync();
    if (std::error_code closed = file.value.Close(); !error) error = closed;
    if (error) return platform::CannotCreate(path, error);
    return {};
}

platform::Status GameStore::RebuildTotals(std::string_view playerName) {
    auto totals = SumTotals(playerName);
    if (!totals) return platform::Failure{totals.error()};
    return WriteTotals(*totals, playerName);
}

// The figures go first and the mark after them. The mark covers the bytes of the totals, the stamp
// of games.dat and the name, so after a stop between the two writes an older mark does not vouch
// for different figures. Without a followed games.dat there is no stamp to vouch with, and the
// mark is removed.
platform::Status GameStore::WriteTotals(const Totals& totals, std::string_view playerName) {
    const std::string bytes = EncodeTotals(totals);
    if (auto written = platform::WriteFileAtomically(TotalsPath(), bytes); !written) return written;
    Step();
    // Only a help: totals.dat without the mark of its figures is summed anew, never trusted.
    if (followed_)
        (void)platform::WriteFileAtomically(
            TotalsMarkPath(), EncodeTotalsMark(stamp_, bytes, names_.MarkOf(playerName)));
    else
        (void)platform::RemoveFile(TotalsMarkPath());
    return {};
}

platform::Result<std::optional<Totals>> GameStore::MarkedTotals(std::string_view playerName) {
    // Must come first: the mark is compared with stamp_, which has to describe games.dat as it is
    // now.
    if (auto status = Refresh(); !status) return platform::Failure{status.error()};
    // Whatever cannot be read is not trusted: the figures are summed instead.
    platform::Result<Totals> totals = ReadTotals();
    // ReadTotals accepts a file that is too short or too long, so the exact size is checked apart
    // from it.
    Io<platform::FileStamp> file = platform::StampOf(TotalsPath());
    platform::Result<std::string> mark = platform::ReadWholeFile(TotalsMarkPath(), TotalsMarkLimit);
    if (!followed_ || !totals || !file || file.value.size != TotalsSize || !mark ||
        !TotalsMarkHolds(*mark, stamp_, EncodeTotals(*totals), names_.MarkOf(playerName)))
        return std::optional<Totals>();
    return std::optional<Totals>(*totals);
}

// Answers from the mark alone and sums nothing, so false can also mean that totals.dat or its mark
// could not be read.
platform::Result<bool> GameStore::TotalsHold(std::string_view playerName) {
    auto marked = MarkedTotals(playerName);
    if (!marked) return platform::Failure{marked.error()};
    return marked->has_value();
}

platform::Result<Totals> GameStore::LifetimeTotals(std::string_view playerName) {
    auto marked = MarkedTotals(playerName);
    if (!marked) return platform::Failure{marked.error()};
    // The outer value is the result and the inner one the optional figures, which are empty when
    // the mark does not hold; the sum that follows does not write totals.dat.
    if (*marked) return **marked;
    return SumTotals(playerName);
}

} // namespace fragtally

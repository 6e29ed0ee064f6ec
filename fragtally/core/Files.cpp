/*
 * Keeps finished games in one binary file: a four-byte count, then records back to back, each
 * sized by its own player count. Refresh and Follow build the list of record starts in memory,
 * from an index file when it still matches and by a scan otherwise, and the readers find their
 * records through that list. Games are added singly or in a pass, which runs BeginPass,
 * AppendGame, FlushPass, ArchivingLog and CommitPass in that order. New records are written before
 * the count that takes them in, and a journal lets Recover finish or undo a pass that was cut off.
 */
#include "fragtally/core/Files.h"

#include "platform/AtomicFile.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <unordered_map>

namespace fs = std::filesystem;

namespace fragtally {

using platform::File;
using platform::Io;
using platform::OpenMode;

namespace {

// Where things lie in one player's part of a record: the name with its NUL in the first 64 bytes,
// then the kill counters, then the suicide counters. 108 is 64 plus eleven counters of 4 bytes.
// The victim counts follow at PlayerRecordFixedSize. Existing data files depend on these numbers.
constexpr std::size_t NameField = 64;
constexpr std::size_t KillsOffset = 64;
constexpr std::size_t SuicidesOffset = 108;
constexpr std::uint64_t HeaderSize = 4;
// A pass writes its records in batches of about this size.
constexpr std::size_t BatchSize = 1 << 20;
// games.dat is read in blocks of this size: its records lie a few hundred bytes to a few
// kilobytes apart, and one big read costs less than many small ones or a map of the file.
constexpr std::size_t ReadWindow = 1 << 20;
constexpr std::uint64_t JournalLimit = 1 << 16;
constexpr std::string_view JournalHeader = "fragtally pass";

// Goes through unsigned bytes, so a byte such as 0xFF is not widened with its sign, and the result
// does not depend on the machine's byte order. The bytes 2C 01 00 00 read as 300.
std::int32_t ReadLE32(const char* bytes) {
    const auto* b = reinterpret_cast<const unsigned char*>(bytes);
    return static_cast<std::int32_t>(
        static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 |
        static_cast<std::uint32_t>(b[2]) << 16 | static_cast<std::uint32_t>(b[3]) << 24);
}

void AppendLE32(std::string& out, std::int32_t value) {
    const auto v = static_cast<std::uint32_t>(value);
    const char bytes[4] = {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8 & 0xFF),
                           static_cast<char>(v >> 16 & 0xFF), static_cast<char>(v >> 24 & 0xFF)};
    out.append(bytes, sizeof bytes); // one append: a record holds hundreds of these
}

std::string EncodeLE32(std::int32_t value) {
    std::string out;
    AppendLE32(out, value);
    return out;
}

// Adds as unsigned because signed overflow is undefined in C++. The sum wraps instead: 2147483647
// plus 1 gives -2147483648.
std::int32_t Add(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

// Each of the n players has a fixed part and n victim counts, so the size grows with the square of
// n: three players take the 4-byte player count and three parts of the fixed size plus 12. A count
// read from a file has to be bounded before it comes here.
std::uint64_t RecordSize(std::uint64_t players) {
    return HeaderSize + players * (PlayerRecordFixedSize + 4 * players);
}

std::string CountText(std::int64_t n) {
    return std::to_string(n) + (n == 1 ? " game" : " games");
}

// A new data file with its empty content; an existing one is left alone.
platform::Status CreateIfMissing(const fs::path& path, std::string_view content) {
    // CreateNew makes the check and the creation one step, so a file that another program creates
    // in between is not overwritten.
    Io<File> file = File::Open(path, OpenMode::CreateNew);
    if (file.error == std::errc::file_exists) return {};
    if (!file) return platform::CannotCreate(path.string(), file.error);
    std::error_code error = file.value.WriteAt(content, 0);
    if (std::error_code closed = file.value.Close(); !error) error = closed;
    // After a failed write the new file is removed again; left half-written, it would pass for an
    // existing data file at the next call.
    if (!error) return {};
    (void)platform::RemoveFile(path);
    return platform::CannotCreate(path.string(), error);
}

// The name in a 64-byte field, or nothing when the field has no NUL.
std::optional<std::string_view> FieldName(const char* field) {
    // The search stops at the field's end, so a damaged name cannot run on into the counters. The
    // view returned points into the caller's bytes.
    const void* nul = std::memchr(field, '\0', NameField);
    if (!nul) return std::nullopt;
    return std::string_view(field, static_cast<std::size_t>(static_cast<const char*>(nul) - field));
}

void StoreLE32(char* at, std::int32_t value) {
    const auto v = static_cast<std::uint32_t>(value);
    at[0] = static_cast<char>(v & 0xFF);
    at[1] = static_cast<char>(v >> 8 & 0xFF);
    at[2] = static_cast<char>(v >> 16 & 0xFF);
    at[3] = static_cast<char>(v >> 24 & 0xFF);
}

// Appends the record of a completed game to `out`; false, with `out` as it was, when the game's
// square is not complete. The record's bytes are laid out in place: a pass writes hundreds of
// thousands of them.
bool EncodeGame(const PlayerIndex& index, int players, std::string& out) {
    // `out` may be a pass's batch with earlier games in it, so a failure cuts it back to this
    // length rather than emptying it.
    const std::size_t before = out.size();
    const auto count = static_cast<std::size_t>(players);
    out.resize(before + RecordSize(count), '\0');
    char* at = out.data() + before;
    StoreLE32(at, players);
    std::size_t walked = 0;
    bool square = true;
    ForEachPlayer(index, [&](const PlayerEntry& entry) {
        // Players beyond the count are counted but not written, since they would land outside the
        // record. With `count` 2 and three players in the index, `walked` ends at 3 and the game
        // is refused.
        if (walked++ >= count) return;
        char* player = at + HeaderSize + (walked - 1) * (PlayerRecordFixedSize + 4 * count);
        // Names are stored in the form CutName gives; SumTotals and Trends cut the name they look
        // for in the same way, so a long name still matches.
        const std::string_view name = CutName(entry.Name);
        std::memcpy(player, name.data(), name.size()); // the rest of the field stays zero
        for (std::size_t i = 0; i < KillCount; ++i)
            StoreLE32(player + KillsOffset + 4 * i, entry.Kills[i]);
        for (std::size_t i = 0; i < SuicideCount; ++i)
            StoreLE32(player + SuicidesOffset + 4 * i, entry.Suicides[i]);
        // Each player needs just `count` victims. Extra ones are counted without being stored, and
        // a row that is too short or too long spoils the whole game.
        std::size_t victims = 0;
        ForEachVictim(entry, [&](const VictimEntry& victim) {
            if (victims < count)
                StoreLE32(player + PlayerRecordFixedSize + 4 * victims, victim.Count);
            ++victims;
        });
        square = square && victims == count;
    });
    if (walked == count && square) return true;
    out.resize(before);
    return false;
}

// What a pass leaves beside games.dat just before it renames its log: which file the log is,
// the name it takes, and the count and length of games.dat before the pass and after it.
struct Journal {
    // A mark is the number of games and the file length that goes with it. Recover returns
    // games.dat to one of these two.
    StoreMark before, after;
    std::uint64_t device = 0, inode = 0;
    std::string archivedAs;
};

// Gives lines such as "before 10 5000", "after 12 6200" and "log 8 77", then the archived name.
// The name comes last because it may hold a line end itself.
std::string EncodeJournal(const Journal& j) {
    return std::string(JournalHeader) + "\nbefore " + std::to_string(j.before.games) + " " +
           std::to_string(j.before.end) + "\nafter " + std::to_string(j.after.games) + " " +
           std::to_string(j.after.end) + "\nlog " + std::to_string(j.device) + " " +
           std::to_string(j.inode) + "\narchived " + j.archivedAs + "\n";
}

// Takes the number off the front of `text`, so calls in a row read the numbers of a line one after
// another. A number too big for the type fails like text that is no number.
template <class Number> bool ReadNumber(std::string_view& text, Number& value) {
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc()) return false;
    text.remove_prefix(static_cast<std::size_t>(end - text.data()));
    return true;
}

// The rest of the line after `word`; false when the line does not begin with it.
bool Line(std::string_view& text, std::string_view word, std::string_view& rest) {
    // A line without its line end is refused, so a journal cut short is not taken for a whole one.
    const std::size_t end = text.find('\n');
    if (end == std::string_view::npos || text.substr(0, word.size()) != word) return false;
    rest = text.substr(word.size(), end - word.size());
    text.remove_prefix(end + 1);
    return true;
}

std::optional<Journal> DecodeJournal(std::string_view text) {
    Journal j;
    std::string_view header, before, after, log, archived;
    if (!Line(text, JournalHeader, header) || !header.empty() || !Line(text, "before", before) ||
        !Line(text, "after", after) || !Line(text, "log", log))
        return std::nullopt;
    if (!ReadNumber(before, j.before.games) || !ReadNumber(before, j.before.end) ||
        !ReadNumber(after, j.after.games) || !ReadNumber(after, j.after.end) ||
        !ReadNumber(log, j.device) || !ReadNumber(log, j.inode))
        return std::nullopt;
    // The name is the rest of the file less its line end: a path may hold any byte.
    if (text.substr(0, 9) != "archived " || text.size() < 10 || text.back() != '\n')
        return std::nullopt;
    // "archived " is 9 characters, and the line end makes 10 that are not the name: "archived x"
    // with its line end is 11 long and leaves 1 character, "x".
    j.archivedAs = text.substr(9, text.size() - 10);
    return j;
}

} // namespace

// The kills come first and the suicides after them, the order in which ReadTotals takes them back.
std::string EncodeTotals(const Totals& totals) {
    std::string bytes;
    for (std::int32_t count : totals.Kills)
        AppendLE32(bytes, count);
    for (std::int32_t count : totals.Suicides)
        AppendLE32(bytes, count);
    return bytes;
}

void AddTotals(Totals& sum, const Totals& more) {
    for (std::size_t i = 0; i < KillCount; ++i)
        sum.Kills[i] = Add(sum.Kills[i], more.Kills[i]);
    for (std::size_t i = 0; i < SuicideCount; ++i)
        sum.Suicides[i] = Add(sum.Suicides[i], more.Suicides[i]);
}

GameStore::GameStore(fs::path dataFolder, std::chrono::milliseconds lockPatience)
    : folder_(std::move(dataFolder)), patience_(lockPatience) {}

const fs::path& GameStore::folder() const {
    return folder_;
}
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
const std::optional<std::string>& GameStore::Damage() const {
    return damage_;
}
void GameStore::SetStepHook(std::function<void()> hook) {
    stepHook_ = std::move(hook);
}
void GameStore::Step() const {
    if (stepHook_) stepHook_();
}

// Takes the folder's lock and, still under it, clears up after a pass that was cut off, so a
// caller who gets Held starts from whole data files. A lock that is still taken when the patience
// runs out is told apart as Busy from other failures.
FolderHold GameStore::Hold() {
    FolderHold hold;
    Io<platform::FolderLock> lock = platform::FolderLock::Acquire(folder_, patience_);
    if (lock.error == std::errc::operation_would_block) {
        hold.outcome = FolderHold::Outcome::Busy;
        hold.message = "Another fragtally is using the folder " + folder_.string() +
                       ": try again when it is done";
        return hold;
    }
    if (!lock) {
        hold.message = platform::CannotOpen(folder_.string(), lock.error).message;
        return hold;
    }
    // The lock moves into the hold before the recovery, so the folder stays locked through it and
    // for as long as the caller keeps the hold.
    hold.lock = std::move(lock.value);
    if (platform::Status recovered = Recover(); !recovered) {
        hold.message = recovered.error();
        return hold;
    }
    hold.outcome = FolderHold::Outcome::Held;
    return hold;
}

// Settles an interrupted pass from its journal; without a journal there is nothing to do. Call it
// with the folder's lock held, as Hold and Refresh do. Repeating it does no harm: it sets the same
// count and length again, and a failure leaves the journal for the next try.
platform::Status GameStore::Recover() {
    const fs::path journalPath = JournalPath();
    Io<platform::FileStamp> present = platform::StampOf(journalPath);
    if (present.error == std::errc::no_such_file_or_directory) return {};
    platform::Result<std::string> text = platform::ReadWholeFile(journalPath, JournalLimit);
    if (!text) return platform::Failure{text.error()};
    std::optional<Journal> journal = DecodeJournal(*text);
    if (!journal)
        return platform::Failure{journalPath.string() +
                                 " is damaged: it does not say how to finish the pass it "
                                 "belongs to"};
    // The rename of the log is the moment the pass took place.
    Io<platform::FileStamp> log = platform::StampOf(journal->archivedAs);
    // A rename keeps the device and inode, so these show that the file under the archived name is
    // this pass's log and not another one that happened to be there.
    const bool archived =
        log && log.value.device == journal->device && log.value.inode == journal->inode;
    const StoreMark& target = archived ? journal->after : journal->before;

    const std::string path = GamesPath().string();
    // The list in memory may describe the file as it was before this write, so the next look must
    // read it afresh.
    followed_ = false;
    Io<File> games = File::Open(GamesPath(), OpenMode::ReadWrite);
    if (!games) return platform::CannotOpen(path, games.error);
    // With "before 10 5000" and "after 12 6200", a log that was not renamed sets the count to 10
    // and cuts the file to 5000 bytes; a renamed one sets 12 and keeps the new records, which
    // FlushPass had synced.
    std::error_code error = games.value.WriteAt(EncodeLE32(target.games), 0);
    Io<platform::FileStamp> stamp = games.value.Stamp();
    if (!error) error = stamp.error;
    if (!error && stamp.value.size > target.end) error = games.value.Truncate(target.end);
    // The repair must be on disk before the journal goes. The other way round, a crash could lose
    // both.
    if (!error) error = games.value.Sync();
    if (std::error_code closed = games.value.Close(); !error) error = closed;
    if (error) return platform::CannotCreate(path, error);
    return RemoveJournal();
}

platform::Status GameStore::RemoveJournal() const {
    if (std::error_code removed = platform::RemoveFile(JournalPath()))
        return platform::Failure{
            platform::WithReason("Cannot remove file " + JournalPath().string(), removed)};
    (void)platform::SyncFolder(folder_);
    return {};
}

// A new games.dat holds just a count of zero, and a new totals.dat is all zero counters.
platform::Status GameStore::EnsureDataFiles() {
    if (auto status = CreateIfMissing(GamesPath(), EncodeLE32(0)); !status) return status;
    return CreateIfMissing(TotalsPath(), std::string(TotalsSize, '\0'));
}

platform::Status GameStore::Refresh() {
    if (auto status = EnsureDataFiles(); !status) return status;
    // A pass cut off: finished or undone here, unless a pass of another copy is under way.
    if (platform::StampOf(JournalPath())) {
        // Waits for no one: if the lock is taken, the pass may still be running, and reading goes
        // on with the games that the count in the file takes in.
        if (Io<platform::FolderLock> lock =
                platform::FolderLock::Acquire(folder_, std::chrono::milliseconds(0))) {
            if (auto recovered = Recover(); !recovered) return recovered;
        }
    }
    Io<File> file = File::Open(GamesPath(), OpenMode::Read);
    if (!file) return platform::CannotOpen(GamesPath().string(), file.error);
    return Follow(file.value);
}

// Brings the list of records up to date with the open file in the cheapest way that will do:
// nothing when the stamp is unchanged, then the index file, then a full scan. Damage already found
// stays noted as long as the stamp is the same.
platform::Status GameStore::Follow(const File& file) {
    Io<platform::FileStamp> stamp = file.Stamp();
    if (!stamp) return platform::CannotOpen(GamesPath().string(), stamp.error);
    if (followed_ && stamp.value == stamp_) return {};
    if (ReadIndex(file, stamp.value)) return {};
    platform::Status scanned = Scan(file, stamp.value);
    // An index is written only for a file whose count and records agree, and only from IndexFrom
    // games on.
    if (scanned && !damage_ && WholeGames() >= IndexFrom) WriteIndex();
    return scanned;
}

namespace {

constexpr std::string_view IndexHeader = "fragtally index\n";

// The low half goes first, so the eight bytes are in the same order as those of the 32-bit
// numbers.
void AppendLE64(std::string& out, std::uint64_t value) {
    AppendLE32(out, static_cast<std::int32_t>(value & 0xFFFFFFFF));
    AppendLE32(out, static_cast<std::int32_t>(value >> 32));
}

// games.dat as the index file describes it: what it must still be for the index to hold.
std::string StampBytes(const platform::FileStamp& stamp) {
    std::string bytes;
    for (std::uint64_t value :
         {stamp.device, stamp.inode, stamp.size, static_cast<std::uint64_t>(stamp.modified),
          static_cast<std::uint64_t>(stamp.permissions)})
        AppendLE64(bytes, value);
    return bytes;
}

// Five values of 8 bytes, as StampBytes lists them; the two must change together, or no index will
// match.
constexpr std::size_t StampSize = 5 * 8;

} // namespace

// Fills the list of records from the index file and returns false when that file is missing or
// does not fit games.dat, which sends Follow to the scan. The members change only after all checks
// have passed.
bool GameStore::ReadIndex(const File& file, const platform::FileStamp& stamp) {
    // The file holds a player count per game: at most one for every smallest record.
    const std::uint64_t most =
        IndexHeader.size() + StampSize + 4 + 4 * (stamp.size / RecordSize(1) + 1);
    platform::Result<std::string> bytes = platform::ReadWholeFile(IndexPath(), most);
    if (!bytes) return false;
    const std::string_view index(*bytes);
    const std::size_t fixed = IndexHeader.size() + StampSize + 4;
    // The length is checked first, so the fixed part can be read without running past the end. Any
    // difference in the stamp, such as a new size or change time, rejects the index.
    if (index.size() < fixed || index.substr(0, IndexHeader.size()) != IndexHeader ||
        index.substr(IndexHeader.size(), StampSize) != StampBytes(stamp))
        return false;
    const std::int32_t games = ReadLE32(index.data() + fixed - 4);
    char header[HeaderSize] = {};
    Io<std::size_t> got = file.ReadAt(header, sizeof header, 0);
    // The index must hold as many player counts as it claims, and the count at the head of
    // games.dat must agree with it.
    if (games < 0 || index.size() != fixed + 4 * static_cast<std::size_t>(games) || !got ||
        got.value != HeaderSize || ReadLE32(header) != games)
        return false;
    std::vector<std::uint64_t> starts{HeaderSize};
    std::vector<std::int32_t> players;
    starts.reserve(static_cast<std::size_t>(games) + 1);
    players.reserve(static_cast<std::size_t>(games));
    for (std::int32_t game = 0; game < games; ++game) {
        const std::int32_t count =
            ReadLE32(index.data() + fixed + 4 * static_cast<std::size_t>(game));
        // Checked before multiplying, as the scan checks it.
        if (count < 1 ||
            static_cast<std::uint64_t>(count) > stamp.size / (PlayerRecordFixedSize + 4))
            return false;
        // The index holds no positions: each start is the one before plus the size its player
        // count gives. The sum may end short of the file's size, as bytes after the last record
        // are allowed.
        const std::uint64_t end = starts.back() + RecordSize(static_cast<std::uint64_t>(count));
        if (end > stamp.size) return false;
        starts.push_back(end);
        players.push_back(count);
    }
    starts_ = std::move(starts);
    players_ = std::move(players);
    declared_ = games;
    damage_.reset();
    stamp_ = stamp;
    followed_ = true;
    return true;
}

// Writes the header, the stamp, the number of games and one player count for each game. `stamp_`
// and `players_` must describe the same state of games.dat when this is called.
void GameStore::WriteIndex() const {
    std::string bytes(IndexHeader);
    bytes += StampBytes(stamp_);
    AppendLE32(bytes, WholeGames());
    for (std::int32_t count : players_)
        AppendLE32(bytes, count);
    // Only a help for the next start: a folder that refuses it loses nothing.
    (void)platform::WriteFileAtomically(IndexPath(), bytes);
}

// Walks the file from record to record, reading just the player counts, and stops at the declared
// count or at the first record that does not fit. Too few records is noted as damage, not returned
// as a failure: the whole games before it stay readable. A failed read leaves `followed_` false,
// so the next look starts again.
platform::Status GameStore::Scan(const File& file, const platform::FileStamp& stamp) {
    followed_ = false;
    damage_.reset();
    starts_.assign(1, HeaderSize);
    players_.clear();
    const std::uint64_t size = stamp.size;
    const std::string path = GamesPath().string();

    // The player counts lie one record apart; they are read through a small window of the file,
    // which holds several of them when records are small and reads little when they are large.
    std::vector<char> window(ReadWindow);
    std::uint64_t windowStart = 0, windowEnd = 0;
    std::error_code error;
    auto numberAt = [&](std::uint64_t offset) -> std::optional<std::int32_t> {
        // All 4 bytes must lie in the window. A number that straddles its end causes a new read
        // starting at that number.
        if (offset < windowStart || offset + 4 > windowEnd) {
            Io<std::size_t> got = file.ReadAt(window.data(), window.size(), offset);
            if (!got) {
                error = got.error;
                return std::nullopt;
            }
            windowStart = offset;
            windowEnd = offset + got.value;
        }
        // Zero is no valid player count, so a file that became shorter since its stamp ends the
        // walk as a damaged one does.
        if (offset + 4 > windowEnd) return 0; // past the end: read as far as the file goes
        return ReadLE32(window.data() + (offset - windowStart));
    };

    char header[HeaderSize] = {}; // a count cut short reads as far as it goes
    if (Io<std::size_t> got = file.ReadAt(header, sizeof header, 0); !got)
        return platform::CannotOpen(path, got.error);
    declared_ = ReadLE32(header);
    // A file cannot hold more games than the smallest records that fit in it. Without this bound,
    // a damaged count could reserve gigabytes.
    const std::uint64_t most = size / RecordSize(1) + 1;
    starts_.reserve(
        std::min<std::uint64_t>(static_cast<std::uint64_t>(std::max(declared_, 0)), most) + 1);

    std::uint64_t pos = HeaderSize;
    for (std::int32_t game = 0; game < declared_; ++game) {
        if (pos + 4 > size) break;
        auto players = numberAt(pos);
        if (!players) return platform::CannotOpen(path, error);
        // Checked before multiplying, so a damaged count can never overflow or allocate.
        const std::uint64_t rest = size - pos - 4;
        // The first two tests bound the count by what could fit, and the third compares the exact
        // size with the rest. The 4 is taken off because `rest` begins after the player count.
        if (*players < 1 ||
            static_cast<std::uint64_t>(*players) > rest / (PlayerRecordFixedSize + 4) ||
            RecordSize(static_cast<std::uint64_t>(*players)) - 4 > rest)
            break;
        pos += RecordSize(static_cast<std::uint64_t>(*players));
        starts_.push_back(pos);
        players_.push_back(*players);
    }
    stamp_ = stamp;
    followed_ = true;
    // A negative count at the head ends up here too: the walk finds 0 games, which is not what was
    // declared.
    if (WholeGames() != declared_) MarkDamaged(WholeGames());
    return {};
}

std::int32_t GameStore::WholeGames() const {
    return static_cast<std::int32_t>(players_.size());
}

// Cuts the list down to the whole games. `starts_` keeps one entry more than `players_`, because
// its last one is the end of the last game. A file that declares 5 games of which 3 are whole is
// said to say 5 games but hold 3 whole ones.
void GameStore::MarkDamaged(std::int32_t wholeGames) {
    starts_.resize(static_cast<std::size_t>(wholeGames) + 1);
    players_.resize(static_cast<std::size_t>(wholeGames));
    damage_ = GamesPath().string() + " is damaged: it says " + CountText(declared_) +
              " but holds " + std::to_string(wholeGames) +
              (wholeGames == 1 ? " whole one" : " whole ones");
}

platform::Result<std::int32_t> GameStore::CountGames() {
    if (auto status = Refresh(); !status) return platform::Failure{status.error()};
    return WholeGames();
}

platform::Result<Totals> GameStore::ReadTotals() {
    if (auto status = EnsureDataFiles(); !status) return platform::Failure{status.error()};
    const std::string path = TotalsPath().string();
    Io<File> file = File::Open(TotalsPath(), OpenMode::Read);
    if (!file) return platform::CannotOpen(path, file.error);
    // Zeroed first, so counters missing from a file that is too short read as 0.
    char bytes[TotalsSize] = {};
    if (Io<std::size_t> got = file.value.ReadAt(bytes, sizeof bytes, 0); !got)
        return platform::CannotOpen(path, got.error);
    Totals totals;
    for (std::size_t i = 0; i < KillCount; ++i)
        totals.Kills[i] = ReadLE32(bytes + 4 * i);
    // The suicides start after eleven kill counters of 4 bytes, at byte 44.
    for (std::size_t i = 0; i < SuicideCount; ++i)
        totals.Suicides[i] = ReadLE32(bytes + 44 + 4 * i);
    return totals;
}

platform::Result<std::optional<PlayerIndex>> GameStore::LoadGame(std::int32_t n) {
    if (auto status = Refresh(); !status) return platform::Failure{status.error()};
    // A number that is not stored gives an empty result, not a failure.
    if (n < 1 || n > WholeGames()) return std::optional<PlayerIndex>();
    const std::string path = GamesPath().string();
    // Games are numbered from 1 and the list from 0: game 3 starts at entry 2 and ends where entry
    // 3 begins.
    const std::uint64_t start = starts_[static_cast<std::size_t>(n) - 1];
    const std::uint64_t size = starts_[static_cast<std::size_t>(n)] - start;
    // The player count is the one the scan found: the record is read no further than its size.
    const auto players = static_cast<std::size_t>(players_[static_cast<std::size_t>(n) - 1]);

    std::vector<char> record(size);
    Io<File> file = File::Open(GamesPath(), OpenMode::Read);
    if (!file) return platform::CannotOpen(path, file.error);
    Io<std::size_t> got = file.value.ReadAt(record.data(), record.size(), start);
    if (!got) return platform::CannotOpen(path, got.error);
    // Another program may have written the file since the list was made. The length and the player
    // count must still be the expected ones before the rest is read by them.
    if (got.value != size || ReadLE32(record.data()) != static_cast<std::int32_t>(players)) {
        followed_ = false; // changed under us: look again next time
        return platform::Failure{"Cannot open file " + path + ": it changed while it was read"};
    }

    const std::size_t playerSize = PlayerRecordFixedSize + 4 * players;
    PlayerIndex index;
    // `next` points at the link to fill: the root first, then the Higher link of the player just
    // added. The players thus form a chain in the order of the file, and each player's victims do
    // the same.
    std::unique_ptr<PlayerEntry>* next = &index.Root;
    for (std::size_t p = 0; p < players; ++p) {
        const char* bytes = record.data() + HeaderSize + p * playerSize;
        auto name = FieldName(bytes);
        if (!name) {
            // Without a NUL the name has no end, so this game and those after it no longer count
            // as whole. The caller gets an empty result and learns the reason from Damage().
            MarkDamaged(n - 1);
            return std::optional<PlayerIndex>();
        }
        auto entry = std::make_unique<PlayerEntry>();
        entry->Name = std::string(*name);
        for (std::size_t i = 0; i < KillCount; ++i)
            entry->Kills[i] = ReadLE32(bytes + KillsOffset + 4 * i);
        for (std::size_t i = 0; i < SuicideCount; ++i)
            entry->Suicides[i] = ReadLE32(bytes + SuicidesOffset + 4 * i);
        // The victims carry counts but no names: the one at place v stands for the player at place
        // v in the record.
        std::unique_ptr<VictimEntry>* victim = &entry->Victims;
        for (std::size_t v = 0; v < players; ++v) {
            *victim = std::make_unique<VictimEntry>();
            (*victim)->Count = ReadLE32(bytes + PlayerRecordFixedSize + 4 * v);
            victim = &(*victim)->Higher;
        }
        *next = std::move(entry);
        next = &(*next)->Higher;
    }
    return std::optional<PlayerIndex>(std::move(index));
}

// Stores one finished game, in the batch while a pass is open and straight into the file
// otherwise. No players means nothing to store, which counts as success. A game whose square is
// not complete fails and leaves both the batch and the file as they were.
platform::Status GameStore::AppendGame(const PlayerIndex& index, int players) {
    if (players <= 0) return {};
    const std::string path = GamesPath().string();
    auto incomplete = [&] {
        return platform::Failure{"The game to store is not complete: " + path + " is unchanged"};
    };

    if (pass_) {
        const std::size_t before = pass_->batch.size();
        if (!EncodeGame(index, players, pass_->batch)) return incomplete();
        // `end` is where the record will end in the file, although it may still be in the batch.
        // These lists join the store's own in CommitPass.
        pass_->end += pass_->batch.size() - before;
        pass_->starts.push_back(pass_->end);
        pass_->players.push_back(players);
        return pass_->batch.size() >= BatchSize ? WriteBatch() : platform::Status();
    }

    std::string record;
    if (!EncodeGame(index, players, record)) return incomplete();
    Io<File> file = File::Open(GamesPath(), OpenMode::ReadWrite);
    if (file.error == std::errc::no_such_file_or_directory) {
        if (auto status = EnsureDataFiles(); !status) return status;
        file = File::Open(GamesPath(), OpenMode::ReadWrite);
    }
    if (!file) return platform::CannotOpen(path, file.error);
    // Follows the file through the handle that will write to it, so the end of the last record is
    // known for this very file.
    if (auto status = Follow(file.value); !status) return status;
    if (damage_) return platform::Failure{*damage_};
    // The record goes after the last whole one (over whatever an interrupted pass left there) and
    // only then does the count take it in: a count never points at a record that is not whole.
    const std::uint64_t start = starts_.back();
    std::error_code error = file.value.WriteAt(record, start);
    if (!error) error = file.value.WriteAt(EncodeLE32(WholeGames() + 1), 0);
    // Stamped after both writes, so the next Follow finds its own change already known and need
    // not scan.
    Io<platform::FileStamp> stamp = file.value.Stamp();
    if (!error) error = stamp.error;
    if (std::error_code closed = file.value.Close(); !error) error = closed;
    // Until both writes and the close have succeeded, the list in memory may no longer fit the
    // file.
    followed_ = false;
    if (error) return platform::CannotCreate(path, error);
    starts_.push_back(start + record.size());
    players_.push_back(players);
    declared_ = WholeGames();
    stamp_ = stamp.value;
    followed_ = true;
    return {};
}

// Opens a pass: notes the count and length to fall back to, and keeps the file open until
// CommitPass or AbortPass. A damaged file takes no pass.
platform::Status GameStore::BeginPass() {
    const std::string path = GamesPath().string();
    if (auto status = Refresh(); !status) return status;
    if (damage_) return platform::Failure{*damage_};
    Io<File> file = File::Open(GamesPath(), OpenMode::ReadWrite);
    if (!file) return platform::CannotOpen(path, file.error);
    // Looks again through the new handle, since the file could have changed after the Refresh.
    if (auto status = Follow(file.value); !status) return status;
    if (damage_) return platform::Failure{*damage_};
    pass_.emplace();
    pass_->file = std::move(file.value);
    pass_->before = {WholeGames(), starts_.back()};
    // `end` runs ahead as games are added and `flushed` as they are written; the difference is the
    // length of the batch. The first batch goes right after the old games, over any leftover bytes
    // there.
    pass_->end = pass_->flushed = starts_.back();
    return {};
}

std::int32_t GameStore::PassGames() const {
    return pass_ ? static_cast<std::int32_t>(pass_->players.size()) : 0;
}

// Writes the batch at `flushed`. The count in the file stays as it was, so a reader does not see
// these games yet. `flushed` moves only after a successful write.
platform::Status GameStore::WriteBatch() {
    if (std::error_code error = pass_->file.WriteAt(pass_->batch, pass_->flushed))
        return platform::CannotCreate(GamesPath().string(), error);
    pass_->flushed += pass_->batch.size();
    pass_->batch.clear();
    Step();
    return {};
}

// Writes what is left of the batch and waits until the disk has it. This must come before
// ArchivingLog: once the journal is there and the log renamed, Recover counts the new records in
// without looking at them.
platform::Status GameStore::FlushPass() {
    if (!pass_->batch.empty()) {
        if (auto written = WriteBatch(); !written) return written;
    }
    if (std::error_code error = pass_->file.Sync())
        return platform::CannotCreate(GamesPath().string(), error);
    Step();
    return {};
}

// Writes the journal just before the caller renames the log. If the pass is cut off from here on,
// Recover finds out from the log's name and inode whether the rename took place.
platform::Status GameStore::ArchivingLog(const platform::FileStamp& log,
                                         const std::string& archivedAs) {
    Journal journal{pass_->before,
                    {pass_->before.games + PassGames(), pass_->end},
                    log.device,
                    log.inode,
                    archivedAs};
    if (auto written = platform::WriteFileAtomically(JournalPath(), EncodeJournal(journal));
        !written)
        return written;
    // Noted so that CommitPass and AbortPass know there is a journal to remove.
    pass_->journal = true;
    Step();
    return {};
}

// Makes the pass's games count by writing the new count over the old one. It does not write the
// batch, so FlushPass must have run. Afterwards the new records join the list in memory, and the
// journal goes last.
platform::Status GameStore::CommitPass() {
    Step();
    const std::string path = GamesPath().string();
    const std::int32_t games = pass_->before.games + PassGames();
    File& file = pass_->file;
    std::error_code error = file.WriteAt(EncodeLE32(games), 0);
    // The count must be on disk before the journal is removed below, or a crash could leave the
    // old count with nothing to finish the pass.
    if (!error) error = file.Sync();
    Io<platform::FileStamp> stamp = file.Stamp();
    if (!error) error = stamp.error;
    if (std::error_code closed = file.Close(); !error) error = closed;
    // Should the count not be written, the journal stays and the next look at the folder
    // finishes the pass.
    if (error) {
        // The pass is given up in memory only; the file may hold either count now, so the list is
        // read again next time.
        pass_.reset();
        followed_ = false;
        return platform::CannotCreate(path, error);
    }
    Step();
    // The new starts go after the old end: with starts 4, 300 and one new game ending at 600, the
    // list becomes 4, 300, 600.
    starts_.insert(starts_.end(), pass_->starts.begin(), pass_->starts.end());
    players_.insert(players_.end(), pass_->players.begin(), pass_->players.end());
    declared_ = games;
    // Set before WriteIndex, which puts this stamp into the index file.
    stamp_ = stamp.value;
    if (games >= IndexFrom) WriteIndex();
    const bool journal = pass_->journal;
    pass_.reset();
    if (!journal) return {};
    platform::Status removed = RemoveJournal();
    if (removed) Step();
    return removed;
}

// Undoes a pass whose count was not written yet, and does nothing when none is open.
platform::Status GameStore::AbortPass() {
    if (!pass_) return {};
    followed_ = false;
    // The count was never changed: only the bytes after the old games go.
    std::error_code error = pass_->file.Truncate(pass_->before.end);
    if (std::error_code closed = pass_->file.Close(); !error) error = closed;
    const bool journal = pass_->journal;
    pass_.reset();
    // With an error the journal, if there is one, stays, so that Recover can settle the file
    // later.
    if (error) return platform::CannotCreate(GamesPath().string(), error);
    return journal ? RemoveJournal() : platform::Status();
}

platform::Result<StoreMark> GameStore::Mark() {
    if (auto status = Refresh(); !status) return platform::Failure{status.error()};
    return StoreMark{WholeGames(), starts_.back()};
}

// Takes games.dat back to a mark from Mark(), dropping the games added since.
platform::Status GameStore::Rollback(const StoreMark& mark) {
    const std::string path = GamesPath().string();
    followed_ = false;
    Io<File> file = File::Open(GamesPath(), OpenMode::ReadWrite);
    if (!file) return platform::CannotOpen(path, file.error);
    // The count first: should the truncation fail, the records past it are only unused bytes.
    std::error_code error = file.value.WriteAt(EncodeLE32(mark.games), 0);
    if (!error) error = file.value.Truncate(mark.end);
    if (std::error_code closed = file.value.Close(); !error) error = closed;
    if (error) return platform::CannotCreate(path, error);
    return {};
}

// A whole game record as it lies in the file, its names checked to end in the field.
class RecordView {
public:
    RecordView(const char* bytes, std::size_t players) : bytes_(bytes), players_(players) {}

    std::size_t Players() const { return players_; }
    // Reads through an optional without looking, so NamesEnd must have returned true for this
    // record first; ForEachRecord sees to that.
    std::string_view Name(std::size_t p) const { return *FieldName(Player(p)); }
    Totals Row(std::size_t p) const {
        Totals row;
        for (std::size_t i = 0; i < KillCount; ++i)
            row.Kills[i] = ReadLE32(Player(p) + KillsOffset + 4 * i);
        for (std::size_t i = 0; i < SuicideCount; ++i)
            row.Suicides[i] = ReadLE32(Player(p) + SuicidesOffset + 4 * i);
        return row;
    }
    // How often player p killed player v.
    std::int32_t Victim(std::size_t p, std::size_t v) const {
        // Row p of the square holds what p did to the others, and column v what was done to v.
        return ReadLE32(Player(p) + PlayerRecordFixedSize + 4 * v);
    }
    bool NamesEnd() const {
        for (std::size_t p = 0; p < players_; ++p)
            if (!FieldName(Player(p))) return false;
        return true;
    }

private:
    const char* Player(std::size_t p) const {
        return bytes_ + HeaderSize + p * (PlayerRecordFixedSize + 4 * players_);
    }
    const char* bytes_;
    std::size_t players_;
};

// Visits the games in order, numbered from 0, each as a view that is valid only during the visit.
// A name without an end stops the walk and still returns success, so callers check Damage() to
// learn whether games are missing. By then the games before it have been visited.
platform::Status GameStore::ForEachRecord(const RecordVisit& visit) {
    if (auto status = Refresh(); !status) return status;
    const std::string path = GamesPath().string();
    Io<File> file = File::Open(GamesPath(), OpenMode::Read);
    if (!file) return platform::CannotOpen(path, file.error);

    std::vector<char> buffer(ReadWindow);
    std::uint64_t bufferStart = 0, bufferEnd = 0;
    const std::int32_t games = WholeGames();
    for (std::int32_t game = 0; game < games; ++game) {
        const std::uint64_t start = starts_[static_cast<std::size_t>(game)];
        const std::uint64_t end = starts_[static_cast<std::size_t>(game) + 1];
        // One read usually brings in several records. When the next is not wholly inside, reading
        // starts again at its first byte, and a record larger than the buffer makes it grow.
        if (start < bufferStart || end > bufferEnd) {
            if (buffer.size() < end - start) buffer.resize(end - start);
            Io<std::size_t> got = file.value.ReadAt(buffer.data(), buffer.size(), start);
            if (!got) return platform::CannotOpen(path, got.error);
            bufferStart = start;
            bufferEnd = start + got.value;
        }
        const char* record = buffer.data() + (start - bufferStart);
        // The player count is the one the scan found: a record is read no further than that.
        const auto players = static_cast<std::size_t>(players_[static_cast<std::size_t>(game)]);
        // The length is tested first, so the player count is not read from bytes that the last
        // read did not fill.
        if (end > bufferEnd || ReadLE32(record) != static_cast<std::int32_t>(players)) {
            followed_ = false;
            return platform::Failure{"Cannot open file " + path + ": it changed while it was read"};
        }
        const RecordView view(record, players);
        if (!view.NamesEnd()) {
            MarkDamaged(game);
            return {};
        }
        visit(game, view);
    }
    return {};
}

// Adds up the rows under this name in all games, comparing the names byte for byte. A name that
// never played gives zeros.
platform::Result<Totals> GameStore::SumTotals(std::string_view playerName) {
    const std::string_view sought = CutName(playerName);
    Totals totals;
    platform::Status read = ForEachRecord([&](std::int32_t, const RecordView& record) {
        for (std::size_t p = 0; p < record.Players(); ++p)
            if (record.Name(p) == sought) AddTotals(totals, record.Row(p));
    });
    if (!read) return platform::Failure{read.error()};
    return totals;
}

// Gives one point for each game the player was in, in the order of the games; the others leave
// gaps in the numbers.
platform::Result<std::vector<TrendPoint>> GameStore::Trends(std::string_view playerName) {
    const std::string_view sought = CutName(playerName);
    std::vector<TrendPoint> points;
    platform::Status read = ForEachRecord([&](std::int32_t game, const RecordView& record) {
        for (std::size_t p = 0; p < record.Players(); ++p) {
            if (record.Name(p) != sought) continue;
            const Totals row = record.Row(p);
            // The visit counts from 0 and games are numbered from 1.
            TrendPoint point{game + 1, 0, 0};
            // Only the kill counters before Captures are added up; that one and those after it
            // stay out.
            for (std::size_t i = 0; i < Captures; ++i)
                point.kills += row.Kills[i];
            for (std::int32_t suicides : row.Suicides)
                point.deaths += suicides;
            // Walks down the player's column, adding what each killer in the record did to them.
            // With 2 suicides and a column of 0, 3 and 1, `deaths` is 6.
            for (std::size_t killer = 0; killer < record.Players(); ++killer)
                point.deaths += record.Victim(killer, p);
            points.push_back(point);
            break;
        }
    });
    if (!read) return platform::Failure{read.error()};
    return points;
}

platform::Result<std::vector<NameCount>> GameStore::PlayerNames() {
    // Asking for names creates no data file.
    if (platform::StampOf(GamesPath()).error == std::errc::no_such_file_or_directory)
        return std::vector<NameCount>();
    std::unordered_map<std::string, std::int32_t> games;
    platform::Status read = ForEachRecord([&](std::int32_t, const RecordView& record) {
        for (std::size_t p = 0; p < record.Players(); ++p)
            ++games[std::string(record.Name(p))];
    });
    if (!read) return platform::Failure{read.error()};
    std::vector<NameCount> names(games.begin(), games.end());
    // The most played names come first, and equal counts go by name, so the order does not depend
    // on the hash map: 5 games for "b", then 3 for "a" and 3 for "c".
    std::sort(names.begin(), names.end(), [](const NameCount& a, const NameCount& b) {
        return a.second != b.second ? a.second > b.second : a.first < b.first;
    });
    return names;
}

// Works the totals out afresh from the stored games. When the games cannot be read, totals.dat is
// left as it was.
platform::Status GameStore::RebuildTotals(std::string_view playerName) {
    auto totals = SumTotals(playerName);
    if (!totals) return platform::Failure{totals.error()};
    return WriteTotals(*totals);
}

// The file is replaced as a whole, so a reader finds either the old totals or the new ones, not a
// mixture.
platform::Status GameStore::WriteTotals(const Totals& totals) {
    return platform::WriteFileAtomically(TotalsPath(), EncodeTotals(totals));
}

} // namespace fragtally

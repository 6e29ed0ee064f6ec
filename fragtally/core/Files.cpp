#include "fragtally/core/Files.h"

#include "platform/AtomicFile.h"
#include "platform/FileDescriptor.h"
#include "platform/FileIo.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace fragtally {

using platform::FileDescriptor;
using platform::ReadAt;
using platform::WriteAllAt;

namespace {

constexpr std::size_t NameField = 64;
constexpr std::size_t KillsOffset = 64;
constexpr std::size_t SuicidesOffset = 108;
constexpr std::uint64_t HeaderSize = 4;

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

// Counters add as the 32-bit counters of the file do: a sum past the top wraps, never traps.
std::int32_t Add(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

std::uint64_t RecordSize(std::uint64_t players) {
    return HeaderSize + players * (PlayerRecordFixedSize + 4 * players);
}

std::string CountText(std::int64_t n) {
    return std::to_string(n) + (n == 1 ? " game" : " games");
}

// A new data file with its empty content; an existing one is left alone.
platform::Status CreateIfMissing(const fs::path& path, std::string_view content) {
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0) return {};
    FileDescriptor file(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (file.get() < 0) {
        if (errno == EEXIST) return {};
        return platform::CannotCreate(path.string(), {});
    }
    if (!WriteAllAt(file.get(), content, 0) || !file.Close()) {
        ::unlink(path.c_str());
        return platform::CannotCreate(path.string(), {});
    }
    return {};
}

// The name in a 64-byte field, or nothing when the field has no NUL.
std::optional<std::string_view> FieldName(const char* field) {
    const void* nul = std::memchr(field, '\0', NameField);
    if (!nul) return std::nullopt;
    return std::string_view(field, static_cast<std::size_t>(static_cast<const char*>(nul) - field));
}

} // namespace

GameStore::GameStore(fs::path dataFolder) : folder_(std::move(dataFolder)) {}

const fs::path& GameStore::folder() const {
    return folder_;
}
fs::path GameStore::GamesPath() const {
    return folder_ / GamesFile;
}
fs::path GameStore::TotalsPath() const {
    return folder_ / TotalsFile;
}
const std::optional<std::string>& GameStore::Damage() const {
    return damage_;
}

platform::Status GameStore::EnsureDataFiles() {
    if (auto status = CreateIfMissing(GamesPath(), EncodeLE32(0)); !status) return status;
    return CreateIfMissing(TotalsPath(), std::string(TotalsSize, '\0'));
}

platform::Status GameStore::Refresh() {
    if (auto status = EnsureDataFiles(); !status) return status;
    const std::string path = GamesPath().string();
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.get() < 0) return platform::CannotOpen(path, {});
    return Follow(file.get());
}

GameStore::FileStamp GameStore::StampOf(const struct stat& info) {
    return {info.st_dev, info.st_ino, info.st_size,
            static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec};
}

platform::Status GameStore::Follow(int fd) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) return platform::CannotOpen(GamesPath().string(), {});
    const FileStamp stamp = StampOf(info);
    if (stamp == stamp_) return {};
    return Scan(fd, stamp);
}

platform::Status GameStore::Scan(int fd, const FileStamp& stamp) {
    stamp_ = {};
    damage_.reset();
    starts_.assign(1, HeaderSize);
    const auto size = static_cast<std::uint64_t>(stamp.size);
    const std::string path = GamesPath().string();

    // The player counts lie one record apart; they are read through a small window of the file,
    // which holds several of them when records are small and reads little when they are large.
    std::vector<char> window(4096);
    std::uint64_t windowStart = 0, windowEnd = 0;
    auto numberAt = [&](std::uint64_t offset) -> std::optional<std::int32_t> {
        if (offset < windowStart || offset + 4 > windowEnd) {
            ssize_t got = ReadAt(fd, window.data(), window.size(), offset);
            if (got < 0) return std::nullopt;
            windowStart = offset;
            windowEnd = offset + static_cast<std::uint64_t>(got);
        }
        if (offset + 4 > windowEnd) return 0; // past the end: read as far as the file goes
        return ReadLE32(window.data() + (offset - windowStart));
    };

    char header[4] = {};
    if (ReadAt(fd, header, sizeof header, 0) < 0) return platform::CannotOpen(path, {});
    declared_ = ReadLE32(header);
    starts_.reserve(std::min<std::uint64_t>(static_cast<std::uint64_t>(std::max(declared_, 0)),
                                            size / RecordSize(1) + 1));

    std::uint64_t pos = HeaderSize;
    for (std::int32_t game = 0; game < declared_; ++game) {
        if (pos + 4 > size) break;
        auto players = numberAt(pos);
        if (!players) return platform::CannotOpen(path, {});
        // Checked before multiplying, so a damaged count can never overflow or allocate.
        const std::uint64_t rest = size - pos - 4;
        if (*players < 1 ||
            static_cast<std::uint64_t>(*players) > rest / (PlayerRecordFixedSize + 4) ||
            RecordSize(static_cast<std::uint64_t>(*players)) - 4 > rest)
            break;
        pos += RecordSize(static_cast<std::uint64_t>(*players));
        starts_.push_back(pos);
    }
    stamp_ = stamp;
    if (WholeGames() != declared_) MarkDamaged(WholeGames());
    return {};
}

std::int32_t GameStore::WholeGames() const {
    return static_cast<std::int32_t>(starts_.size() - 1);
}

void GameStore::MarkDamaged(std::int32_t wholeGames) {
    starts_.resize(static_cast<std::size_t>(wholeGames) + 1);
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
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    char bytes[TotalsSize] = {};
    if (file.get() < 0 || ReadAt(file.get(), bytes, sizeof bytes, 0) < 0)
        return platform::CannotOpen(path, {});
    Totals totals;
    for (std::size_t i = 0; i < KillCount; ++i)
        totals.Kills[i] = ReadLE32(bytes + 4 * i);
    for (std::size_t i = 0; i < SuicideCount; ++i)
        totals.Suicides[i] = ReadLE32(bytes + 44 + 4 * i);
    return totals;
}

platform::Result<std::optional<PlayerIndex>> GameStore::LoadGame(std::int32_t n) {
    if (auto status = Refresh(); !status) return platform::Failure{status.error()};
    if (n < 1 || n > WholeGames()) return std::optional<PlayerIndex>();
    const std::string path = GamesPath().string();
    const std::uint64_t start = starts_[static_cast<std::size_t>(n) - 1];
    const std::uint64_t size = starts_[static_cast<std::size_t>(n)] - start;

    std::vector<char> record(size);
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.get() < 0) return platform::CannotOpen(path, {});
    ssize_t got = ReadAt(file.get(), record.data(), record.size(), start);
    if (got != static_cast<ssize_t>(size)) {
        stamp_ = {}; // changed under us: look again next time
        return platform::CannotOpen(path, {});
    }

    const auto players = static_cast<std::size_t>(ReadLE32(record.data()));
    const std::size_t playerSize = PlayerRecordFixedSize + 4 * players;
    PlayerIndex index;
    std::unique_ptr<PlayerEntry>* next = &index.Root;
    for (std::size_t p = 0; p < players; ++p) {
        const char* bytes = record.data() + HeaderSize + p * playerSize;
        auto name = FieldName(bytes);
        if (!name) {
            MarkDamaged(n - 1);
            return std::optional<PlayerIndex>();
        }
        auto entry = std::make_unique<PlayerEntry>();
        entry->Name = std::string(*name);
        for (std::size_t i = 0; i < KillCount; ++i)
            entry->Kills[i] = ReadLE32(bytes + KillsOffset + 4 * i);
        for (std::size_t i = 0; i < SuicideCount; ++i)
            entry->Suicides[i] = ReadLE32(bytes + SuicidesOffset + 4 * i);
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

platform::Status GameStore::AppendGame(const PlayerIndex& index, int players) {
    if (players <= 0) return {};
    const std::string path = GamesPath().string();

    std::string record;
    record.reserve(RecordSize(static_cast<std::uint64_t>(players)));
    AppendLE32(record, players);
    int walked = 0;
    bool square = true;
    ForEachPlayer(index, [&](const PlayerEntry& entry) {
        ++walked;
        std::string_view name = CutName(entry.Name);
        record.append(name);
        record.append(NameField - name.size(), '\0');
        for (std::int32_t count : entry.Kills)
            AppendLE32(record, count);
        for (std::int32_t count : entry.Suicides)
            AppendLE32(record, count);
        int victims = 0;
        ForEachVictim(entry, [&](const VictimEntry& victim) {
            ++victims;
            AppendLE32(record, victim.Count);
        });
        square = square && victims == players;
    });
    if (walked != players || !square)
        return platform::Failure{"The game to store is not complete: " + path + " is unchanged"};

    // One opening serves both to follow the file and to write; while appending is held, the
    // opening serves every game of the pass.
    FileDescriptor opened(-1);
    int fd = held_.get();
    if (fd < 0) {
        opened = FileDescriptor(::open(path.c_str(), O_RDWR | O_CLOEXEC));
        if (opened.get() < 0 && errno == ENOENT) {
            if (auto status = EnsureDataFiles(); !status) return status;
            opened = FileDescriptor(::open(path.c_str(), O_RDWR | O_CLOEXEC));
        }
        if (opened.get() < 0) return platform::CannotOpen(path, {});
        // A read-only games.dat is refused for every user, also one the system lets write it.
        struct stat mode {};
        if (::fstat(opened.get(), &mode) != 0 || (mode.st_mode & 0222) == 0)
            return platform::CannotOpen(path, {});
        if (auto status = Follow(opened.get()); !status) return status;
        fd = opened.get();
    }
    if (damage_) return platform::Failure{*damage_};
    // The record goes after the last whole one (over whatever an interrupted pass left there) and
    // only then does the count take it in: a count never points at a record that is not whole.
    const std::uint64_t start = starts_.back();
    if (!WriteAllAt(fd, record, start) || !WriteAllAt(fd, EncodeLE32(WholeGames() + 1), 0)) {
        stamp_ = {};
        return platform::CannotCreate(path, {});
    }
    starts_.push_back(start + record.size());
    declared_ = WholeGames();
    if (holding_) {
        if (held_.get() < 0) held_ = std::move(opened);
        return {};
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !opened.Close()) {
        stamp_ = {};
        return platform::CannotCreate(path, {});
    }
    stamp_ = StampOf(info);
    return {};
}

void GameStore::BeginAppending() {
    holding_ = true;
}

platform::Status GameStore::EndAppending() {
    holding_ = false;
    if (held_.get() < 0) return {};
    // The index follows the file as the appends left it, unless a failed write left it to be
    // scanned again.
    struct stat info {};
    const bool followed = stamp_ != FileStamp{} && ::fstat(held_.get(), &info) == 0;
    const bool closed = held_.Close();
    stamp_ = closed && followed ? StampOf(info) : FileStamp{};
    if (!closed) return platform::CannotCreate(GamesPath().string(), {});
    return {};
}

platform::Result<StoreMark> GameStore::Mark() {
    if (auto status = Refresh(); !status) return platform::Failure{status.error()};
    return StoreMark{WholeGames(), starts_.back()};
}

platform::Status GameStore::Rollback(const StoreMark& mark) {
    const std::string path = GamesPath().string();
    stamp_ = {};
    FileDescriptor file(::open(path.c_str(), O_RDWR | O_CLOEXEC));
    if (file.get() < 0) return platform::CannotOpen(path, {});
    // The count first: should the truncation fail, the records past it are only unused bytes.
    if (!WriteAllAt(file.get(), EncodeLE32(mark.games), 0) ||
        ::ftruncate(file.get(), static_cast<off_t>(mark.end)) != 0 || !file.Close())
        return platform::CannotCreate(path, {});
    return {};
}

platform::Result<Totals> GameStore::Sum(std::string_view playerName) {
    if (auto status = Refresh(); !status) return platform::Failure{status.error()};
    const std::string path = GamesPath().string();
    const std::string_view sought = CutName(playerName);
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.get() < 0) return platform::CannotOpen(path, {});

    Totals totals;
    std::vector<char> buffer(1 << 20);
    std::uint64_t bufferStart = 0, bufferEnd = 0;
    const std::int32_t games = WholeGames();
    for (std::int32_t game = 0; game < games; ++game) {
        const std::uint64_t start = starts_[static_cast<std::size_t>(game)];
        const std::uint64_t end = starts_[static_cast<std::size_t>(game) + 1];
        if (start < bufferStart || end > bufferEnd) {
            if (buffer.size() < end - start) buffer.resize(end - start);
            ssize_t got = ReadAt(file.get(), buffer.data(), buffer.size(), start);
            if (got < static_cast<ssize_t>(end - start)) {
                stamp_ = {};
                return platform::CannotOpen(path, {});
            }
            bufferStart = start;
            bufferEnd = start + static_cast<std::uint64_t>(got);
        }
        const char* record = buffer.data() + (start - bufferStart);
        const auto players = static_cast<std::size_t>(ReadLE32(record));
        const std::size_t playerSize = PlayerRecordFixedSize + 4 * players;
        // A game adds to the totals only when all of it is whole.
        Totals gameTotals;
        for (std::size_t p = 0; p < players; ++p) {
            const char* bytes = record + HeaderSize + p * playerSize;
            auto name = FieldName(bytes);
            if (!name) {
                MarkDamaged(game);
                return totals;
            }
            if (*name != sought) continue;
            for (std::size_t i = 0; i < KillCount; ++i)
                gameTotals.Kills[i] =
                    Add(gameTotals.Kills[i], ReadLE32(bytes + KillsOffset + 4 * i));
            for (std::size_t i = 0; i < SuicideCount; ++i)
                gameTotals.Suicides[i] =
                    Add(gameTotals.Suicides[i], ReadLE32(bytes + SuicidesOffset + 4 * i));
        }
        for (std::size_t i = 0; i < KillCount; ++i)
            totals.Kills[i] = Add(totals.Kills[i], gameTotals.Kills[i]);
        for (std::size_t i = 0; i < SuicideCount; ++i)
            totals.Suicides[i] = Add(totals.Suicides[i], gameTotals.Suicides[i]);
    }
    return totals;
}

platform::Result<Totals> GameStore::SumTotals(std::string_view playerName) {
    return Sum(playerName);
}

std::string EncodeTotals(const Totals& totals) {
    std::string bytes;
    for (std::int32_t count : totals.Kills)
        AppendLE32(bytes, count);
    for (std::int32_t count : totals.Suicides)
        AppendLE32(bytes, count);
    return bytes;
}

platform::Status GameStore::RebuildTotals(std::string_view playerName) {
    auto totals = Sum(playerName);
    if (!totals) return platform::Failure{totals.error()};
    return WriteTotals(*totals);
}

platform::Status GameStore::WriteTotals(const Totals& totals) {
    return platform::WriteFileAtomically(TotalsPath(), EncodeTotals(totals));
}

} // namespace fragtally

// SPDX-License-Identifier: GPL-3.0-or-later
#include "fragtally/core/Repair.h"

#include "fragtally/core/Bytes.h"
#include "fragtally/core/FileWindow.h"
#include "fragtally/core/RecordScan.h"
#include "platform/AtomicFile.h"
#include "platform/DamagedCopy.h"

#include <cstring>
#include <limits>
#include <vector>

namespace fs = std::filesystem;

namespace fragtally {

namespace {

using platform::File;
using platform::Io;

constexpr std::size_t NameField = 64;

// Where whole records lie in a damaged games.dat, and how to find them again after the damage.
class RecordFinder {
public:
    explicit RecordFinder(FileWindow& file) : file_(file) {}

    // The size of a record at `offset` that reads as the store reads records: a player count
    // that fits the file, every name ending in its field.
    std::optional<std::uint64_t> WholeAt(std::uint64_t offset) {
        std::optional<std::int32_t> players = PlayersAt(file_, offset);
        if (!players) return std::nullopt;
        const std::uint64_t size = RecordSize(static_cast<std::uint64_t>(*players));
        const char* record = file_.At(offset, size);
        if (!record || !RecordView(record, static_cast<std::size_t>(*players)).NamesEnd())
            return std::nullopt;
        return size;
    }

    // After damage a record is taken to begin where one begins whose names are as the game writes
    // them (printable bytes, the rest of the field zero) and another record or the end of the
    // file follows it: a stretch of counters or names seldom looks like that.
    std::optional<std::uint64_t> NextStart(std::uint64_t from) {
        for (std::uint64_t offset = from; offset + CountSize <= file_.Size(); ++offset) {
            std::optional<std::uint64_t> size = WrittenAt(offset);
            if (file_.Error()) return std::nullopt;
            if (size && (offset + *size == file_.Size() || WholeAt(offset + *size))) return offset;
        }
        return std::nullopt;
    }

private:
    std::optional<std::uint64_t> WrittenAt(std::uint64_t offset) {
        std::optional<std::uint64_t> size = WholeAt(offset);
        if (!size) return std::nullopt;
        const char* record = file_.At(offset, *size);
        const auto players = static_cast<std::size_t>(ReadLE32(record));
        for (std::size_t p = 0; p < players; ++p) {
            const char* name = record + CountSize + p * (*size - CountSize) / players;
            const std::size_t length = std::strlen(name); // WholeAt saw the NUL
            if (length == 0) return std::nullopt;
            for (std::size_t i = 0; i < length; ++i)
                if (static_cast<unsigned char>(name[i]) < 0x20) return std::nullopt;
            for (std::size_t i = length; i < NameField; ++i)
                if (name[i] != '\0') return std::nullopt;
        }
        return size;
    }

    FileWindow& file_;
};

struct Span {
    std::uint64_t start, size;
};

// The whole records of games.dat, in file order: record after record as their player counts
// lead, a record whose name is damaged left out, and where the counts lead nowhere, the next
// place a record begins. A record in which the next one begins was cut short: it is left out.
// No more than the count promises are taken when the count can be believed: bytes after the
// counted records are what a pass cut off left, games never counted.
std::vector<Span> WholeRecords(FileWindow& file) {
    RecordFinder finder(file);
    const char* count = file.At(0, CountSize);
    const std::int32_t declared = count ? ReadLE32(count) : -1;
    const bool believed =
        declared >= 0 && static_cast<std::uint64_t>(declared) <= file.Size() / RecordSize(1);
    const std::int32_t slots = believed ? declared : std::numeric_limits<std::int32_t>::max();

    // Whether the records go on in place at `next`: the end, a whole record, or one whose
    // layout holds (a name of it damaged) with a whole record or the end after it.
    auto goesOn = [&](std::uint64_t next) {
        if (next == file.Size() || finder.WholeAt(next)) return true;
        const std::optional<std::int32_t> players = PlayersAt(file, next);
        if (!players) return false;
        const std::uint64_t after = next + RecordSize(static_cast<std::uint64_t>(*players));
        return after == file.Size() || finder.WholeAt(after).has_value();
    };

    std::vector<Span> records;
    std::int32_t slot = 0;
    for (std::uint64_t offset = CountSize; slot < slots && offset < file.Size() && !file.Error();) {
        const std::optional<std::uint64_t> size = finder.WholeAt(offset);
        const std::optional<std::int32_t> players = PlayersAt(file, offset);
        const std::uint64_t next =
            players ? offset + RecordSize(static_cast<std::uint64_t>(*players)) : 0;
        // Where the records go on in place, this one holds its place: kept when it is whole,
        // left out when only a name of it is damaged.
        if (players && (slot + 1 == slots || goesOn(next))) {
            if (size) records.push_back({offset, *size});
            ++slot;
            offset = next;
            continue;
        }
        const std::optional<std::uint64_t> start = finder.NextStart(offset + 1);
        if (size && (!start || *start >= next)) records.push_back({offset, *size});
        if (!start) break;
        offset = *start;
    }
    return records;
}

// games.dat anew with the whole records of the file as it is; the file is replaced only once
// the new one is complete.
platform::Status KeepWholeRecords(const fs::path& games) {
    const std::string path = games.string();
    Io<File> in = File::Open(games, platform::OpenMode::Read);
    if (!in) return platform::CannotOpen(path, in.error);
    Io<platform::FileStamp> stamp = in.value.Stamp();
    if (!stamp) return platform::CannotOpen(path, stamp.error);
    FileWindow file(in.value, stamp.value.size);
    const std::vector<Span> records = WholeRecords(file);
    if (file.Error()) return platform::CannotOpen(path, file.Error());

    platform::ReplacementFile out(games);
    std::error_code error = out.Append(EncodeLE32(static_cast<std::int32_t>(records.size())));
    for (const Span& record : records) {
        if (error) break;
        const char* bytes = file.At(record.start, record.size);
        if (!bytes) return platform::CannotOpen(path, file.Error());
        error = out.Append(std::string_view(bytes, record.size));
    }
    if (!error) error = out.Commit();
    if (error) return platform::CannotCreate(path, error);
    return {};
}

} // namespace

platform::Result<Repaired> RepairGames(GameStore& store) {
    Repaired repaired;
    if (store.JournalDamaged()) {
        auto kept = platform::KeepDamagedCopy(store.JournalPath());
        if (!kept) return platform::Failure{kept.error()};
        repaired.kept.push_back(kept->string());
        if (std::error_code removed = platform::RemoveFile(store.JournalPath()))
            return platform::Failure{platform::WithReason(
                "Cannot remove file " + store.JournalPath().string(), removed)};
    }
    // Summing reads every record, so a name without its NUL is found as well as a bad count.
    if (auto sum = store.SumTotals({}); !sum) return platform::Failure{sum.error()};
    if (!store.Damage()) {
        auto count = store.CountGames();
        if (!count) return platform::Failure{count.error()};
        repaired.games = *count;
        return repaired;
    }

    auto kept = platform::KeepDamagedCopy(store.GamesPath());
    if (!kept) return platform::Failure{kept.error()};
    repaired.kept.push_back(kept->string());
    if (auto rewritten = KeepWholeRecords(store.GamesPath()); !rewritten)
        return platform::Failure{rewritten.error()};
    auto count = store.CountGames();
    if (!count) return platform::Failure{count.error()};
    repaired.games = *count;
    return repaired;
}

} // namespace fragtally

// SPDX-License-Identifier: GPL-3.0-or-later
#include "fragtally/core/Repair.h"

#include <vector>

namespace fs = std::filesystem;

namespace fragtally {

namespace {

using platform::File;
using platform::Io;

// A whole copy of `from` in a new file beside it, flushed to the disk; `created` names it. A copy
// that fails is removed: nothing half copied is left to look like the kept file.
std::error_code CopyBeside(const fs::path& from, fs::path& created) {
    Io<File> in = File::Open(from, platform::OpenMode::Read);
    if (!in) return in.error;
    Io<File> out = File::CreateBeside(from, created);
    if (!out) return out.error;
    std::vector<char> block(1 << 20);
    std::error_code error;
    for (std::uint64_t offset = 0; !error;) {
        Io<std::size_t> got = in.value.ReadAt(block.data(), block.size(), offset);
        if (!got) error = got.error;
        if (error || got.value == 0) break;
        error = out.value.WriteAt(std::string_view(block.data(), got.value), offset);
        offset += got.value;
    }
    if (!error) error = out.value.Sync();
    if (std::error_code closed = out.value.Close(); !error) error = closed;
    if (error) (void)platform::RemoveFile(created);
    return error;
}

// games.dat.damaged, then games.dat.damaged.2, .3 ...: an earlier copy is never replaced.
platform::Result<std::string> KeepCopy(const fs::path& games) {
    fs::path copy;
    if (std::error_code error = CopyBeside(games, copy))
        return platform::CannotCreate(games.string() + ".damaged", error);
    for (int n = 1; n < 1000; ++n) {
        fs::path kept = games;
        kept += n == 1 ? ".damaged" : ".damaged." + std::to_string(n);
        std::error_code error = platform::RenameNoReplace(copy, kept);
        if (!error) {
            (void)platform::SyncFolder(games.parent_path());
            return kept.string();
        }
        if (error != std::errc::file_exists) {
            (void)platform::RemoveFile(copy);
            return platform::CannotCreate(kept.string(), error);
        }
    }
    (void)platform::RemoveFile(copy);
    return platform::CannotCreate(games.string() + ".damaged",
                                  std::make_error_code(std::errc::file_exists));
}

} // namespace

platform::Result<Repaired> RepairGames(GameStore& store) {
    // Summing reads every record, so a name without its NUL is found as well as a bad count.
    if (auto sum = store.SumTotals({}); !sum) return platform::Failure{sum.error()};
    if (!store.Damage()) {
        auto count = store.CountGames();
        if (!count) return platform::Failure{count.error()};
        return Repaired{*count, {}};
    }

    auto kept = KeepCopy(store.GamesPath());
    if (!kept) return platform::Failure{kept.error()};
    if (auto cut = store.CutToWholeGames(); !cut) return platform::Failure{cut.error()};
    auto count = store.CountGames();
    if (!count) return platform::Failure{count.error()};
    return Repaired{*count, *kept};
}

} // namespace fragtally

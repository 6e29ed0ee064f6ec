// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/DamagedCopy.h"

#include "platform/File.h"

#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace platform {

namespace {

// A whole copy of `from` in a new file beside it, flushed to the disk; `created` names it.
std::error_code CopyBeside(const fs::path& from, fs::path& created) {
    Io<File> in = File::Open(from, OpenMode::Read);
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
    if (error) (void)RemoveFile(created);
    return error;
}

} // namespace

Result<fs::path> KeepDamagedCopy(const fs::path& file) {
    const std::string first = file.string() + ".damaged";
    fs::path copy;
    if (std::error_code error = CopyBeside(file, copy)) return CannotCreate(first, error);
    for (int n = 1; n < 1000; ++n) {
        const fs::path kept = n == 1 ? fs::path(first) : fs::path(first + "." + std::to_string(n));
        std::error_code error = RenameNoReplace(copy, kept);
        if (!error) {
            (void)SyncFolder(file.parent_path());
            return kept;
        }
        if (error != std::errc::file_exists) {
            (void)RemoveFile(copy);
            return CannotCreate(kept.string(), error);
        }
    }
    (void)RemoveFile(copy);
    return CannotCreate(first, std::make_error_code(std::errc::file_exists));
}

} // namespace platform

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
    fs::path first = file;
    first += ".damaged";
    fs::path copy;
    if (std::error_code error = CopyBeside(file, copy)) return CannotCreate(first.string(), error);
    for (int n = 1; n < 1000; ++n) {
        fs::path kept = first;
        if (n > 1) kept += "." + std::to_string(n);
        const std::error_code error = RenameNoReplace(copy, kept);
        if (error == std::errc::file_exists) continue;
        if (error) {
            (void)RemoveFile(copy);
            return CannotCreate(kept.string(), error);
        }
        // The copy's name reaches the disk with the folder: a copy that may yet be lost must not
        // be taken as kept, nor the damaged file set right on the strength of it.
        if (std::error_code flushed = SyncFolder(file.parent_path()))
            return CannotCreate(kept.string(), flushed);
        return kept;
    }
    (void)RemoveFile(copy);
    return CannotCreate(first.string(), std::make_error_code(std::errc::file_exists));
}

} // namespace platform

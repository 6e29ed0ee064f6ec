// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Whole files: read in one go, and rewritten so that the file is always either the old one or the
// new one, never half of each. The new content goes to a temporary file beside the file, is
// flushed to the disk, and then takes the old file's place in one rename, carrying the old file's
// permissions. A file kept as a symbolic link is rewritten at the link's target: the link stays.

#include "platform/File.h"
#include "platform/Result.h"

#include <cstdint>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace platform {

// A file being rewritten piece by piece: the new content grows in a temporary file beside the
// file (beside a link's target) and takes its place only at Commit. Destroyed without a Commit
// that worked, it leaves the old file as it was and removes the temporary file. A read-only file
// is refused for every user. The first failure is kept: later calls do nothing and return it.
class ReplacementFile {
public:
    // The new file gets `permissions`, by default those of the old file (or of a plain create).
    explicit ReplacementFile(const std::filesystem::path& path,
                             std::optional<std::uint32_t> permissions = std::nullopt);
    ~ReplacementFile();
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;

    std::error_code Append(std::string_view bytes);
    // Flushes the new content to the disk and renames it over the file.
    std::error_code Commit();

private:
    std::filesystem::path target_;
    std::filesystem::path temporary_;
    File file_;
    std::uint64_t written_ = 0;
    std::error_code error_;
    bool committed_ = false;
};

// Replaces (or creates) `path` with `bytes`. A read-only file (no write permission bit) is
// refused for every user, like a folder that may not be written. On failure the old file is
// untouched, no temporary file is left behind, and the failure reads "Cannot create file <path>:
// <the system's reason>".
Status WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes);

// Reads a whole file, or fails with "Cannot open file <path>: <the system's reason>" (a folder,
// a missing file, a read error). A file of more than `limit` bytes is not read: memory stays
// bounded whatever the user opens.
Result<std::string> ReadWholeFile(const std::filesystem::path& path,
                                  std::uint64_t limit = std::numeric_limits<std::uint64_t>::max());

} // namespace platform

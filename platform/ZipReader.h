// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Zip archives (the game's .pk3 packages are zip archives), through libzip.

#include "platform/Result.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct zip; // libzip's archive

namespace platform {

struct DiscardZip {
    void operator()(zip* archive) const;
};
// An open archive; letting it go discards what was not written with zip_close.
using ZipArchive = std::unique_ptr<zip, DiscardZip>;

// Opens `archive` with libzip's open flags (ZIP_RDONLY, ZIP_CREATE ...), or gives libzip's reason
// why it cannot ("Not a zip archive").
Result<ZipArchive> OpenZip(const std::filesystem::path& archive, int flags);

struct ZipEntry {
    std::string name; // as stored, folders separated by "/"
    std::string bytes;
};

// The file entries of `archive` (folder entries left out) for which `wanted(name)` holds, in the
// archive's order, each read whole; an empty `wanted` takes every entry. An entry larger than
// `maxEntrySize` fails the read rather than filling the memory. A failure names the archive and
// gives the reason: "Cannot open file <path>: Not a zip archive".
Result<std::vector<ZipEntry>>
ReadZipEntries(const std::filesystem::path& archive, std::size_t maxEntrySize,
               const std::function<bool(std::string_view name)>& wanted = {});

// The names of the file entries of `archive`, in its order, none read; failures as above.
Result<std::vector<std::string>> ReadZipNames(const std::filesystem::path& archive);

} // namespace platform

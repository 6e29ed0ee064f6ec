// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reading zip archives (the game's .pk3 packages are zip archives).

#include "platform/Result.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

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

} // namespace platform

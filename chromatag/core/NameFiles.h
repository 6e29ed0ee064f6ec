// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Name documents on disk: Open, and LastUsedName.dat kept from one run to the next.

#include "chromatag/core/FunName.h"
#include "chromatag/core/Settings.h"
#include "platform/Result.h"

#include <cstdint>
#include <filesystem>
#include <optional>

namespace chromatag {

// No name document is larger: what word processors write around a name stays far below it, and
// a file the user picks by mistake is not read into memory whole.
inline constexpr std::uint64_t MaxNameDocumentSize = 1 << 20;

// "Cannot open file <file>: <reason>" when the file cannot be read or is larger than
// MaxNameDocumentSize ("File too large").
platform::Result<NameDocument> LoadNameFile(const std::filesystem::path& file);

// Replaces the file whole or not at all; "Cannot create file %s" on failure.
platform::Status SaveNameFile(const std::filesystem::path& file, const NameDocument& name);

// The last name, when RestoreLastName is on and the file exists; nothing otherwise.
platform::Result<std::optional<NameDocument>> RestoreLastName(const Settings& settings,
                                                              const std::filesystem::path& file);

// Writes the name when RestoreLastName is on; with it off the file is neither written nor
// removed.
platform::Status KeepLastName(const Settings& settings, const std::filesystem::path& file,
                              const NameDocument& name);

} // namespace chromatag

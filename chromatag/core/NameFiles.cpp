// SPDX-License-Identifier: GPL-3.0-or-later
#include "chromatag/core/NameFiles.h"

#include "chromatag/core/RtfName.h"
#include "platform/AtomicFile.h"

#include <system_error>

namespace chromatag {

// Moves name documents between disk and memory: whole files are read and written here, while the
// RTF functions convert the bytes. RestoreLastName and KeepLastName put the check of the setting
// in front of the plain load and save.
platform::Result<NameDocument> LoadNameFile(const std::filesystem::path& file) {
    platform::Result<std::string> bytes = platform::ReadWholeFile(file, MaxNameDocumentSize);
    if (!bytes) return platform::Failure{bytes.error()};
    return ReadNameDocument(*bytes);
}

platform::Status SaveNameFile(const std::filesystem::path& file, const NameDocument& name) {
    return platform::WriteFileAtomically(file, WriteRtfName(name));
}

platform::Result<std::optional<NameDocument>> RestoreLastName(const Settings& settings,
                                                              const std::filesystem::path& file) {
    std::error_code ec;
    // With the setting off the disk is not asked. A failed query also counts as no file, because
    // exists then returns false.
    if (!settings.RestoreLastName || !std::filesystem::exists(file, ec))
        return std::optional<NameDocument>();
    platform::Result<NameDocument> name = LoadNameFile(file);
    if (!name) return platform::Failure{name.error()};
    return std::optional<NameDocument>(std::move(*name));
}

platform::Status KeepLastName(const Settings& settings, const std::filesystem::path& file,
                              const NameDocument& name) {
    // Having nothing to do is reported as success.
    if (!settings.RestoreLastName) return {};
    return SaveNameFile(file, name);
}

} // namespace chromatag

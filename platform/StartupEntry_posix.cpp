// SPDX-License-Identifier: GPL-3.0-or-later
// The start-up entry on POSIX desktops: an XDG autostart file.

#include "platform/AtomicFile.h"
#include "platform/StartupEntry.h"

#include <system_error>

namespace fs = std::filesystem;

namespace platform {

// Turns the entry on by writing its autostart file and off by deleting it, reporting failures
// without the system's reason.
Status SetStartupEntry(std::string_view name, const fs::path& program, bool on) {
    const fs::path entry = AutostartEntryPath(name);
    std::error_code ec;
    if (!on) {
        // Removing a file that is not there sets no error.
        fs::remove(entry, ec);
        return ec ? Status(FailedToSetData(name)) : Status();
    }
    std::optional<std::string> text = AutostartEntryText(name, program);
    if (!text) return FailedToSetData(name);
    // The folder may not exist yet; one already there is no error.
    fs::create_directories(entry.parent_path(), ec);
    if (ec || !WriteFileAtomically(entry, *text)) return FailedToSetData(name);
    return {};
}

} // namespace platform

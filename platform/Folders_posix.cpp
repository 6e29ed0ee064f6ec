// SPDX-License-Identifier: GPL-3.0-or-later
// The program's path and the user's folders on POSIX systems: /proc, $HOME and the XDG base
// directories.

#include "platform/Folders.h"
#include "platform/Paths.h"
#include "platform/Process.h"

#include <system_error>

namespace fs = std::filesystem;

namespace platform {

namespace {

// The base directory rules: a relative XDG variable is invalid and is ignored.
fs::path XdgFolder(std::string_view variable, const fs::path& fallbackInHome) {
    std::optional<std::string> value = EnvironmentVariable(variable);
    if (value && fs::path(*value).is_absolute()) return *value;
    return UserHomeFolder() / fallbackInHome;
}

} // namespace

fs::path ProgramFile() {
    std::error_code ec;
    return fs::read_symlink("/proc/self/exe", ec);
}

fs::path UserHomeFolder() {
    return EnvironmentVariable("HOME").value_or("");
}

fs::path UserConfigFolder() {
    return XdgFolder("XDG_CONFIG_HOME", ".config");
}

fs::path UserDataFolder() {
    return XdgFolder("XDG_DATA_HOME", fs::path(".local") / "share");
}

} // namespace platform

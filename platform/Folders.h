// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where a program is and where the user's own settings live.

#include <filesystem>

namespace platform {

// The full path of the running program file.
std::filesystem::path ProgramFile();

// The user's config folder: $XDG_CONFIG_HOME, or ~/.config when that is unset or not absolute
// (on Windows %APPDATA%).
std::filesystem::path UserConfigFolder();

// True when a file can be created in `folder` (tried for real: permission bits, read-only mounts
// and the rights of the user all count).
bool IsWritableFolder(const std::filesystem::path& folder);

} // namespace platform

#pragma once
// Where a program is and where the user's own settings live.

#include <filesystem>

namespace platform {

// The full path of the running program file.
std::filesystem::path ProgramFile();

// The user's home folder: $HOME (on Windows %USERPROFILE%); empty when the system names none.
std::filesystem::path UserHomeFolder();

// The user's config folder: $XDG_CONFIG_HOME, or ~/.config when that is unset or not absolute
// (on Windows %APPDATA%).
std::filesystem::path UserConfigFolder();

// The user's data folder: $XDG_DATA_HOME, or ~/.local/share when that is unset or not absolute
// (on Windows %APPDATA%).
std::filesystem::path UserDataFolder();

// True when a file can be created in `folder` (tried for real: permission bits, read-only mounts
// and the rights of the user all count).
bool IsWritableFolder(const std::filesystem::path& folder);

} // namespace platform

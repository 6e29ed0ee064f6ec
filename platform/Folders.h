// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where a program is, where the files it ships lie, and where the user's own settings live.

#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

// The full path of the running program file.
std::filesystem::path ProgramFile();

// An installed program lies in <prefix>/bin beside <prefix>/share/q3suite, the suite's shared
// files; a program anywhere else (a build tree, a copied folder) keeps its files beside it. An
// installed program's folder belongs to its prefix, which the programs never write into.
bool IsInstalled(const std::filesystem::path& programFile);

// The folder of the files `programFile` reads at run time: <prefix>/share/q3suite/<its name>
// when it is installed, otherwise its own folder. Found from where the program is, so a moved
// prefix still works.
std::filesystem::path DataFolderOf(const std::filesystem::path& programFile);

// The name by which the desktop knows the suite's program `program` ("chromatag"): that of its
// launcher (<id>.desktop), its icon and its metainfo.
std::string DesktopId(std::string_view program);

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

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Paths into the game's installation, built from Quake3Folder (which ends in a separator; empty
// means the current folder) and the game's own names. The pieces are spelled as the program
// spells them; an existing file is found whatever the letter case of its name, as the game itself
// sees it.

#include <initializer_list>
#include <string>
#include <string_view>

namespace chromatag {

// chromatag's start-up copy of the game's configuration, beside it.
inline constexpr std::string_view Q3ConfigBackupFile = "Q3Config.old";

// `folder` (Quake3Folder or another game folder, ending in a separator) followed by `parts` joined
// with the native separator, each component found without regard to letter case where it exists.
// With `asFolder`, the path ends in a separator.
std::string GamePath(std::string_view folder, std::initializer_list<std::string_view> parts,
                     bool asFolder = false);

std::string BaseFolderPath(std::string_view quake3Folder); // baseq3/
std::string ExecutablePath(std::string_view quake3Folder); // quake3.exe

} // namespace chromatag

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where chromatag keeps its own files (Chromatag.ini, LastUsedName.dat, AboutBox.rtf): beside the
// program when its folder is writable, as a portable copy and the Windows program always do;
// in the user's config folder, chromatag/, when the program is installed (its folder belongs to
// its prefix, /usr/bin, even for root) or its folder cannot be written.

#include <filesystem>
#include <string>

namespace chromatag {

// The folder of `programFile`, ending in a separator. On Windows its letters are lower-cased,
// which names the same folder there; elsewhere it is kept as spelled. An unknown program path
// gives the empty text (the current folder).
std::string ProgramFolderOf(const std::filesystem::path& programFile);
std::string ProgramFolder();

// `programFolder` when it is writable and not the folder of an installed program, otherwise
// <config folder>/chromatag/ (made if missing).
std::filesystem::path FilesFolderFor(const std::string& programFolder, bool installed);
std::filesystem::path FilesFolder();

std::filesystem::path SettingsFile();     // Chromatag.ini
std::filesystem::path LastUsedNameFile(); // LastUsedName.dat
std::filesystem::path AboutBoxFile();     // AboutBox.rtf

} // namespace chromatag

#pragma once
// Paths into the game's installation, built from Quake3Folder (which ends in a separator; empty
// means the current folder). The pieces are spelled as the program spells them; an existing file
// is found whatever the letter case of its name, as the game itself sees it.

#include <string>
#include <string_view>

namespace chromatag {

inline constexpr std::string_view Q3ConfigPath = "baseq3\\Q3Config.cfg";
inline constexpr std::string_view Q3ConfigBackupPath = "baseq3\\Q3Config.old";
inline constexpr std::string_view MapsPath = "baseq3\\maps\\";
inline constexpr std::string_view ScriptsPath = "baseq3\\";
inline constexpr std::string_view ExecutablePath = "quake3.exe";

// quake3Folder followed by `relative` with native separators, each component found without
// regard to letter case where it exists. A trailing separator stays.
std::string GamePath(std::string_view quake3Folder, std::string_view relative);

} // namespace chromatag

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The mods a player has: the folders beside the base game's that hold packages, wherever the
// engine looks for them, offered when a row is filled so that the folder need not be typed. Each
// comes with the text the engine's own mod menu shows for it, the beginning of its
// description.txt.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace gamerack {

struct ModFolder {
    std::string folder;          // the name the game is given
    std::string description;     // the first line of its description.txt, colour codes and all;
                                 // empty where there is none
    std::filesystem::path where; // the place it was found first
    bool operator==(const ModFolder&) const = default;
};

// The engine reads up to this many bytes of a mod's description.txt.
inline constexpr std::size_t DescriptionLength = 48;

// The mod folders in `places` (folders that hold a base game's folder and mods beside it): those
// that hold a .pk3 package (its extension in any letter case), base games and hidden folders
// aside, each name once with the first description found in the order of `places`, sorted
// without regard to letter case. A place that is missing or cannot be read gives none.
std::vector<ModFolder> ModFoldersIn(const std::vector<std::filesystem::path>& places);

// ModFoldersIn the places the engine looks for mods, in the order it reads their descriptions:
// the player's home folders, the folder of the game's program `gamePath`, the installed games.
std::vector<ModFolder> ModFolders(std::string_view gamePath);

} // namespace gamerack

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the game keeps the player's own files. The engines players run read and write the
// player's configuration in a home folder of their own (ioquake3 and Quake3e
// ~/.q3a/baseq3/q3config.cfg, OpenArena ~/.openarena/baseoa/q3config.cfg), which they search
// before the installation folder: a name written only into the installation would never be seen.
// So the name line's file, the start-up backup and the launcher's pickers look into every home
// folder of the engines that exists (game::PlayerHomes) first; the installation folder
// (Quake3Folder) serves where none of them has what is looked for, and on Windows, where the
// game itself keeps the player's files in its installation.

#include <string>
#include <string_view>
#include <vector>

namespace chromatag {

// The base game folders of the engines' home folders that exist (~/.q3a/baseq3/,
// ~/.openarena/baseoa/), in their order, then the installation's baseq3/ in `quake3Folder`; each
// ends in a separator.
std::vector<std::string> GameFolders(std::string_view quake3Folder);

// The configuration files the game reads the name from: the q3config.cfg of every home folder
// that has one (found whatever its letter case), in their order; where none has one, the
// installation's, when it exists. Empty when there is none at all.
std::vector<std::string> PlayerConfigFiles(std::string_view quake3Folder);

// Where a picker starts: the folder `sub` (game::MapsFolder, or empty for the base game folder
// itself) in the first of GameFolders where it exists, ending in a separator; `quake3Folder`
// itself where it exists in none.
std::string PickerFolder(std::string_view quake3Folder, std::string_view sub);

} // namespace chromatag

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The mods a game has: the folders beside baseq3 that hold packages, offered when a row is
// filled, so that the folder need not be typed.

#include <string>
#include <string_view>
#include <vector>

namespace gamerack {

// The folders in the folder of the game's program `gamePath` that hold a .pk3 package (its
// extension in any letter case), baseq3 aside, sorted without regard to letter case. Nothing
// where there is no such folder or it cannot be read.
std::vector<std::string> ModFolders(std::string_view gamePath);

} // namespace gamerack

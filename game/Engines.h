// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the engines players run keep the game. Every engine built on ioquake3 (OpenArena and
// Quake3e too) searches a home folder of the player's before its installation: q3config.cfg,
// downloaded packages, the mods and skins a player adds live there, so a name or a skin written
// only into the installation is never seen. Each place holds the base game's folder (baseq3,
// baseoa) and the mods beside it, as an installation folder does.

#include <filesystem>
#include <string_view>
#include <vector>

namespace game {

struct GameRoot {
    std::string_view engine;      // as players call it: "ioquake3", "OpenArena"
    std::filesystem::path folder; // ~/.q3a, /usr/share/games/openarena
    std::string_view baseGame;    // the base game's folder in it: baseq3, baseoa

    std::filesystem::path BaseGameFolder() const { return folder / baseGame; }
};

// The player's home folders of the engines on this system that exist, in the order players most
// likely use them (ioquake3's ~/.q3a first).
std::vector<GameRoot> PlayerHomes();

// The folders that exist where the engines' packages install the game (Debian's ioquake3, Quake
// III data and OpenArena packages, the usual hand installs); none on Windows, where the game lies
// wherever the player put it.
std::vector<GameRoot> Installations();

// True for the name of a base game's folder (baseq3, demoq3, baseoa, any letter case): never a
// mod.
bool IsBaseGameFolder(std::string_view name);

// The words that load a mod for the program at `programPath` (a path with either system's
// separators): QuakeIIModVariable for a program named quake2 or quake2.exe in any letter case,
// the Quake III engines' ModVariable for any other.
std::string_view ModVariableFor(std::string_view programPath);

} // namespace game

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The folders of the game that one baseq3 folder stands for. A player's home folder of an engine
// (~/.openarena/baseoa) holds only what the player added; the game's own models and skins lie in
// the engine's installed folders, which the engine reads beneath the home.

#include "game/Engines.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace coatsmith {

// The player's homes whose base game folder exists (~/.openarena/baseoa): the engines look there
// first, so a skin of the player's own belongs there.
std::vector<game::GameRoot> HomeBaseFolders();

// `q3dir` first; then, when it is the base game folder of one of the player's homes, the
// installed base game folders of the same game that exist.
std::vector<std::filesystem::path> GameFolders(const std::string& q3dir);

// The .pk3 packages of the folders, in the order in which the engine lets them override each
// other: the last folder's first, the first folder's last, each folder's in name order. A package
// reached twice (through a link) counts once.
std::vector<std::filesystem::path> GamePackages(const std::vector<std::filesystem::path>& folders);

// One of a model's own skins.
struct GameSkin {
    std::string name;    // as the game spells it
    std::string package; // the package it comes in, or empty for a skin the game always asks for
};

// The model's own skin that a skin named `skinname` would replace in the game: the skins the game
// asks every model for (default, red, blue), and those of the model in the game's packages,
// letter case aside as it is inside a package. The package coatsmith itself makes for that name
// is the user's own and does not count.
std::optional<GameSkin> GameSkinNamed(const std::vector<std::filesystem::path>& folders,
                                      const std::string& modelname, const std::string& skinname);

} // namespace coatsmith

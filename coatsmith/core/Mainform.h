// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The model window's rules: which model an opened folder names, and what Next needs before the
// images can be chosen.

#include "coatsmith/core/ModelConfig.h"
#include "coatsmith/core/State.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace coatsmith {

// The models folder of a baseq3 folder. A baseq3 folder given with a separator at its end, the
// root folder too, gives no doubled separator: the model's name is measured against this path.
std::string PlayersFolder(std::string_view q3dir);

// The model's folder: playersdir, then modelname.
std::string ModelFolder(const SharedState& state);

// Sets startdir and the playersdir of a freshly read configuration.
void StartModelSelection(SharedState& state, std::string workingFolder);

struct ModelLabel {
    bool red;                        // "None Selected" shows in pure red, a model in black
    std::optional<std::string> text; // the label's new text, when the folder has "players"
};

// The model list's folder changed to `path`: the model is taken from its length alone.
ModelLabel ChangeModelFolder(std::string_view path, SharedState& state);

// Whether the list at `path` has a model open: a folder with "players" longer than playersdir.
bool ModelSelected(std::string_view path, const SharedState& state);

// The model configuration file of a model: its name followed by ".cfg".
std::string ModelConfigName(std::string_view modelname);

struct Message {
    std::string caption;
    std::string text;
};

// Why a skin name cannot be used as part of file names, or nothing when it can.
std::optional<std::string> SkinNameProblem(std::string_view name);

// The model configuration file as Next read it, for the image window and the skin files.
struct ModelFile {
    std::vector<std::string> lines;
    ModelEntries entries;
};

struct NextResult {
    bool go = false;                 // open the image window
    std::optional<Message> message;  // shown before going on, or instead of it
    std::optional<Message> question; // asked before going on: only Yes goes on
    ModelFile model;                 // when going on
};

// Next on the model window, the list at `path` and `typed` in the name box: the model file must
// be found and readable, the skin name given and fit for file names, and the model file's part
// names too. A skin name that is one of the model's own skins in the game is asked about.
NextResult Next(std::string_view path, std::string typed, SharedState& state,
                const std::filesystem::path& workingFolder,
                const std::filesystem::path& dataFolder);

} // namespace coatsmith

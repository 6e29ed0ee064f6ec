// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A model configuration file: what one player model needs. Each line is told by its first
// characters:
//   ":CCpart"      a skin file, code CC, written as <part>_<skin>.skin
//   "#CCtext"      an image, code CC, described to the user by text
//   "FFMMtext"     a line of the skin file with code FF: marker MM "--" writes the text, an image
//                  code writes the text followed by the file chosen for that image
// Any other line is ignored.

#include "coatsmith/core/State.h"
#include "platform/Result.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace coatsmith {

inline constexpr std::string_view ModelConfigExtension = ".cfg";

struct ModelEntries {
    Table filecodes;
    Table filenames;
    Table imagecodes;
    Table imagenames;
    std::string note; // entries that did not fit or were too short to read, said once
};

// The entries of the lines, each kind filling its table from slot 0. `fileName` names the file in
// the note.
ModelEntries ReadModelEntries(const std::vector<std::string>& lines, std::string_view fileName);

// Empties the four tables of the state and fills them with the entries.
void LoadModelTables(const ModelEntries& entries, SharedState& state);

// Where the model configuration file `modelcfg` is: in the working folder, else in the folder of
// the files shipped with the program; empty when it is in neither (as an ordinary file).
std::filesystem::path FindModelConfig(const std::filesystem::path& workingFolder,
                                      const std::filesystem::path& dataFolder,
                                      const std::string& modelcfg);

// The lines of a model configuration file.
platform::Result<std::vector<std::string>> ReadModelConfig(const std::filesystem::path& path);

} // namespace coatsmith

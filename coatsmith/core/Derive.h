// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Making a model configuration file from a model's own default skin, so that any model can be
// used: each <part>_default.skin becomes a skin-file entry, each distinct texture it names an
// image entry, and each of its lines a content line, the texture replaced by the image chosen.

#include "platform/Result.h"

#include <filesystem>
#include <string>
#include <vector>

namespace coatsmith {

struct DefaultSkin {
    std::string part; // "head" of head_default.skin, in lower case as the game asks for it
    std::string text;
};

struct DerivedModel {
    std::string text; // the model configuration file
    size_t skinFiles = 0;
    size_t images = 0;
    std::string from; // where the default skin was found
    std::string note; // what did not fit, or empty
};

// The model configuration file of `modelname` (its folder below models/players, "/" between
// folders) from its default skin files.
DerivedModel DeriveFromSkins(const std::vector<DefaultSkin>& skins, const std::string& modelname);

// Finds the default skin files of `modelname` in its folder below one of the game's folders
// (GameFolders: the chosen baseq3 folder first), or, when none has them loose (the chosen one may
// hold only the user's images), in the game's .pk3 packages there, a later package overriding an
// earlier one as in the game; then derives from them.
platform::Result<DerivedModel> DeriveModelConfig(const std::vector<std::filesystem::path>& folders,
                                                 const std::string& modelname);

// Writes a model configuration file, making the folders it lies in (a sub-folder model's file
// lies in a folder named after the model).
platform::Status WriteModelConfig(const std::filesystem::path& path, const std::string& text);

} // namespace coatsmith

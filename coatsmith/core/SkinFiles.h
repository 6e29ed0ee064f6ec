// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The skin's files in the model's folder: the .skin files made from the model configuration
// file, the icon, and the read-me.

#include "coatsmith/core/State.h"
#include "platform/Result.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace coatsmith {

// <part>_<skin>.skin of skin-file slot `slot`, the part in lower case as the engine asks for it.
std::string SkinFileName(const SharedState& state, size_t slot);

// The lines of skin-file slot `slot`: for each content line of the model configuration file with
// the slot's code, its text ("--" marker) or its text followed by the file chosen for each image
// slot whose code is the marker.
std::vector<std::string> SkinFileLines(const SharedState& state,
                                       const std::vector<std::string>& modelLines, size_t slot);

// Writes the skin file of every skin-file slot in use into the model's folder. Stops at the first
// file that cannot be written; each file is written whole or not at all.
platform::Status WriteSkinFiles(const SharedState& state,
                                const std::vector<std::string>& modelLines);

// icon_<skin>.tga in the model's folder, as the engine asks for it.
std::string IconPath(const SharedState& state);

// Width and height of a TGA image, or nothing when the file is no TGA that can be read.
std::optional<std::pair<int, int>> TgaSize(const std::string& path);

// Whether the game shows an image of this size well as an icon: a square of 64 or 128 pixels (the
// icons of OpenArena's own models are 128 x 128).
bool IsIconSize(std::pair<int, int> size);

// Copies `source` to the icon file. A source that is the icon file itself is left as it is.
platform::Status CopyIcon(const std::string& source, const SharedState& state);

// readme_<skin>.txt in the model's folder.
std::string ReadmePath(const SharedState& state);

// What the read-me tells besides the author's values, as text of the code page like them: today
// in the user's short date format, and the skin's and the model's names, which the state keeps
// as parts of file names.
struct ReadmeTexts {
    std::string date;
    std::string skinname;
    std::string modelname;
};

// The read-me's eight lines.
std::vector<std::string> ReadmeLines(const SharedState& state, const ReadmeTexts& texts);

platform::Status WriteReadme(const SharedState& state, const ReadmeTexts& texts);

} // namespace coatsmith

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The image window's rules: the prompt for each image the model needs, and the choice of its
// file, one file per image entry (one when the model has none).

#include "coatsmith/core/ModelConfig.h"
#include "coatsmith/core/State.h"

#include <string>

namespace coatsmith {

// A number as the prompts show it: its digits after one blank, where a sign would stand.
std::string Num(int n);

// The number of images the model needs: one more than the highest image slot in use.
int ImageCount(const SharedState& state);

// Opening the image window: the tables are filled afresh from the model's entries and no image
// is chosen yet. Returns the first prompt; `imagecount` is set when the model needs two or more
// images.
std::string OpenImageChoice(const ModelEntries& entries, SharedState& state, int& imagecount);

struct ImageChosen {
    bool allChosen;     // the skin files can be written
    std::string prompt; // otherwise the prompt for the next image
};

// The user chose `file` for the image being asked for.
ImageChosen ChooseImage(std::string file, int imagecount, SharedState& state);

} // namespace coatsmith

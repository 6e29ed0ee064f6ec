// SPDX-License-Identifier: GPL-3.0-or-later
#include "coatsmith/core/Addimage.h"

namespace coatsmith {

namespace {

std::string Asking(const SharedState& state, size_t slot) {
    return "Please select the image file for the " + state.modelname + " models " +
           state.imagenames[slot];
}

// The caller's fileWord brings the opening bracket that is closed here, and Num brings the blank
// before each number.
std::string Counted(int imagecount, const std::string& asking, std::string_view fileWord,
                    int number) {
    return "This model requires" + Num(imagecount) + " image files. " + asking +
           std::string(fileWord) + Num(number) + " of " + Num(imagecount) + ").";
}

} // namespace

std::string Num(int n) {
    return " " + std::to_string(n);
}

int ImageCount(const SharedState& state) {
    // The slot runs one above the index because size_t cannot go below zero: with three codes in
    // use, index 2 is found at slot 3, and 3 is returned.
    for (size_t slot = TableSize; slot > 0; --slot)
        if (state.imagecodes[slot - 1] != FreeImageCode) return static_cast<int>(slot);
    return 0;
}

// The tables must be loaded before the codes are looked at. With a single image imagecount stays
// unset, which does no harm: ChooseImage then finds the next slot free and finishes without using
// it.
std::string OpenImageChoice(const ModelEntries& entries, SharedState& state, int& imagecount) {
    LoadModelTables(entries, state);
    state.imagesdone = 0;
    if (state.imagecodes[1] == FreeImageCode) return Asking(state, 0);
    imagecount = ImageCount(state);
    return Counted(imagecount, Asking(state, 0), " (File ", 1);
}

// The count of images done is also the index of the one being asked for. For the first of three,
// done is 0, the file goes to slot 0, and slot 1 being in use brings the prompt for file 2.
ImageChosen ChooseImage(std::string file, int imagecount, SharedState& state) {
    const size_t done = static_cast<size_t>(state.imagesdone);
    state.imagefiles[done] = std::move(file);
    state.imagesdone += 1;
    if (done + 1 < TableSize && state.imagecodes[done + 1] != FreeImageCode)
        return {false,
                Counted(imagecount, Asking(state, done + 1), "(File ", state.imagesdone + 1)};
    return {true, {}};
}

} // namespace coatsmith

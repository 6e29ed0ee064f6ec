// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The wizard's shared state: one record for the whole run, filled by the windows in turn and
// owned by none of them.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace coatsmith {

inline constexpr std::size_t TableSize = 16;
using Table = std::array<std::string, TableSize>;

// The code of a free slot of `imagecodes`.
inline constexpr std::string_view FreeImageCode = "##";
inline constexpr std::string_view NoModel = "None Selected";

struct SharedState {
    // The six configuration values, read from coatz.cfg.
    std::string q3dir;  // the game's baseq3 folder
    std::string wzflag; // "1" when a folder for the package tool was chosen
    std::string wzdir;  // that folder, or the working folder when none was chosen
    std::string authorname;
    std::string authormail;
    std::string authorweb;

    // The model and skin being made.
    std::string startdir;   // the working folder when the model window opened
    std::string playersdir; // q3dir's models/players folder
    int playerslen = 0;     // its length
    int pathlen = 0;        // the length of the model list's folder at its last change
    std::string modelname;  // that folder below playersdir, or NoModel
    std::string modelcfg;   // modelname + ".cfg"
    std::string skinname;
    int imagesdone = 0;

    // What the model needs and what the user chose for it, slot by slot.
    Table filecodes;  // skin-file codes; a free slot is empty
    Table filenames;  // the skin files' part names
    Table imagecodes; // image codes; a free slot is FreeImageCode
    Table imagenames; // the images' descriptions
    Table imagefiles; // the file chosen for each image, name only
};

} // namespace coatsmith

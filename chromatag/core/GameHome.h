// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the game keeps the player's own files. ioquake3 and its kin read and write the player's
// configuration in a home path (~/.q3a/baseq3/q3config.cfg), which they search before the
// installation folder: a name written only into the installation would never be seen. So where a
// configuration exists in the home path, the name, the start-up backup and the launcher's pickers
// use the home path; elsewhere, and on Windows, the installation folder (Quake3Folder).

#include "chromatag/core/Settings.h"
#include "platform/Result.h"

#include <optional>
#include <string>
#include <string_view>

namespace chromatag {

// The game's home path on this system, ending in a separator (~/.q3a/); empty where the game keeps
// the player's files in its installation.
std::string GameHomeFolder();

// The folder whose baseq3/Q3Config.cfg the game reads: `homeFolder` when a configuration exists
// there, otherwise `quake3Folder`.
std::string PlayerFolder(std::string_view quake3Folder, std::string_view homeFolder);

// The game's configuration file in PlayerFolder, when there is one.
std::optional<std::string> PlayerConfigFile(std::string_view quake3Folder,
                                            std::string_view homeFolder);

// Where a picker starts: the folder `folderIn` names (MapsFolderPath, ScriptsFolderPath) in
// PlayerFolder, else in `quake3Folder`, whichever exists first; `quake3Folder` itself when neither
// does.
std::string PickerFolder(std::string_view quake3Folder, std::string_view homeFolder,
                         std::string (*folderIn)(std::string_view));

// The start-up backup of the configuration in PlayerFolder (BackupQ3Config there).
platform::Status BackupPlayerConfig(const Settings& settings, std::string_view homeFolder);

} // namespace chromatag

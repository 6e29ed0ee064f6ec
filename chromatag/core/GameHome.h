#pragma once
// Where the game keeps the player's own files. ioquake3 and its kin read and write the player's
// configuration in a home path (~/.q3a/baseq3/q3config.cfg), which they search before the
// installation folder: a name written only into the installation would never be seen. So where a
// configuration exists in the home path, the name, the start-up backup and the launcher's pickers
// use the home path; elsewhere, and on Windows, the installation folder (Quake3Folder).

#include "chromatag/core/Settings.h"

#include <string>
#include <string_view>

namespace chromatag {

// The game's home path on this system, ending in a separator (~/.q3a/); empty where the game keeps
// the player's files in its installation.
std::string GameHomeFolder();

// The folder whose baseq3/Q3Config.cfg the game reads: `homeFolder` when a configuration exists
// there, otherwise `quake3Folder`.
std::string PlayerFolder(std::string_view quake3Folder, std::string_view homeFolder);

// The game's configuration file, in PlayerFolder.
std::string PlayerConfigFile(std::string_view quake3Folder, std::string_view homeFolder);

// Where a picker starts: `relative` (a folder such as "baseq3\maps\") in PlayerFolder, else in
// `quake3Folder`, whichever exists first; `quake3Folder` itself when neither does.
std::string PickerFolder(std::string_view quake3Folder, std::string_view homeFolder,
                         std::string_view relative);

// The start-up backup of the configuration in PlayerFolder: the copy's error text, or the empty
// text when it worked, the setting is off or there is no configuration.
std::string BackupPlayerConfig(const Settings& settings, std::string_view homeFolder);

} // namespace chromatag

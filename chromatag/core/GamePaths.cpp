// SPDX-License-Identifier: GPL-3.0-or-later
#include "chromatag/core/GamePaths.h"

#include "game/Game.h"
#include "platform/Paths.h"

namespace chromatag {

std::string GamePath(std::string_view quake3Folder, std::initializer_list<std::string_view> parts,
                     bool asFolder) {
    // The folder is the user's own text, used as it stands; it ends in a separator already.
    std::string path = std::string(quake3Folder) + platform::JoinPaths(parts);
    std::string found = platform::FindPathIgnoringCase(path).string();
    if (asFolder) found += platform::Separator;
    return found;
}

std::string Q3ConfigPath(std::string_view quake3Folder) {
    return GamePath(quake3Folder, {game::BaseFolder, game::ConfigFile});
}
std::string Q3ConfigBackupPath(std::string_view quake3Folder) {
    return GamePath(quake3Folder, {game::BaseFolder, Q3ConfigBackupFile});
}
std::string MapsFolderPath(std::string_view quake3Folder) {
    return GamePath(quake3Folder, {game::BaseFolder, game::MapsFolder}, true);
}
std::string ScriptsFolderPath(std::string_view quake3Folder) {
    return GamePath(quake3Folder, {game::BaseFolder}, true);
}
std::string ExecutablePath(std::string_view quake3Folder) {
    return GamePath(quake3Folder, {game::Executable});
}

} // namespace chromatag

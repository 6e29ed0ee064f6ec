// SPDX-License-Identifier: GPL-3.0-or-later
#include "chromatag/core/GamePaths.h"

#include "game/Game.h"
#include "platform/Paths.h"

namespace chromatag {

std::string GamePath(std::string_view folder, std::initializer_list<std::string_view> parts,
                     bool asFolder) {
    // The folder is the user's own text, used as it stands; it ends in a separator already.
    std::string path = std::string(folder) + platform::JoinPaths(parts);
    std::string found =
        platform::TextOf(platform::FindPathIgnoringCase(platform::PathFromText(path)));
    if (asFolder) found += platform::Separator;
    return found;
}

std::string BaseFolderPath(std::string_view quake3Folder) {
    return GamePath(quake3Folder, {game::BaseFolder}, true);
}
std::string ExecutablePath(std::string_view quake3Folder) {
    return GamePath(quake3Folder, {game::Executable});
}

} // namespace chromatag

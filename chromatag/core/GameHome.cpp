// SPDX-License-Identifier: GPL-3.0-or-later
#include "chromatag/core/GameHome.h"

#include "chromatag/core/GamePaths.h"
#include "game/Engines.h"
#include "game/Game.h"
#include "platform/Paths.h"

#include <filesystem>
#include <system_error>

namespace chromatag {

namespace {

// Folders are searched in a fixed order, the engines' home folders first and the installation
// last. GameFolders builds that list, and the configuration lookup and the picker both work from
// it. File system errors count as "not there", so an unreadable place is passed over rather than
// reported.
bool Exists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(platform::PathFromText(path), ec);
}

bool IsFolder(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_directory(platform::PathFromText(path), ec);
}

} // namespace

std::vector<std::string> GameFolders(std::string_view quake3Folder) {
    std::vector<std::string> folders;
    for (const game::GameRoot& home : game::PlayerHomes()) {
        const std::string folder =
            platform::FindPathIgnoringCase(home.BaseGameFolder()).string() + platform::Separator;
        if (IsFolder(folder)) folders.push_back(folder);
    }
    // Added without checking that it exists, so the list is never empty and its last entry is
    // always the installation; PlayerConfigFiles depends on both.
    folders.push_back(BaseFolderPath(quake3Folder));
    return folders;
}

std::vector<std::string> PlayerConfigFiles(std::string_view quake3Folder) {
    std::vector<std::string> homes = GameFolders(quake3Folder);
    // Copied before pop_back() destroys the element.
    const std::string installation = homes.back();
    homes.pop_back();
    std::vector<std::string> files;
    for (const std::string& folder : homes)
        if (std::string file = GamePath(folder, {game::ConfigFile}); Exists(file))
            files.push_back(std::move(file));
    // The installation's file counts only when no home folder has one; otherwise it is left out
    // even if it exists.
    if (files.empty())
        if (std::string file = GamePath(installation, {game::ConfigFile}); Exists(file))
            files.push_back(std::move(file));
    return files;
}

std::string PickerFolder(std::string_view quake3Folder, std::string_view sub) {
    for (const std::string& base : GameFolders(quake3Folder)) {
        std::string folder = sub.empty() ? base : GamePath(base, {sub}, true);
        // Tested even when `sub` is empty, because the installation's entry may name a folder that
        // does not exist.
        if (IsFolder(folder)) return folder;
    }
    return std::string(quake3Folder);
}

} // namespace chromatag

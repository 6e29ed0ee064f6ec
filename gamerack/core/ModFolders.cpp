// SPDX-License-Identifier: GPL-3.0-or-later
#include "gamerack/core/ModFolders.h"

#include "game/Game.h"
#include "platform/Ascii.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace gamerack {

namespace {

bool HoldsPackage(const fs::path& folder) {
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        if (platform::EqualIgnoringAsciiCase(it->path().extension().string(),
                                             game::PackageExtension) &&
            it->is_regular_file(error))
            return true;
    return false;
}

} // namespace

std::vector<std::string> ModFolders(std::string_view gamePath) {
    std::vector<std::string> folders;
    const fs::path gameFolder = fs::path(gamePath).parent_path();
    if (gameFolder.empty()) return folders;
    std::error_code error;
    for (fs::directory_iterator it(gameFolder, error), end; !error && it != end;
         it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (it->is_directory(error) && !platform::EqualIgnoringAsciiCase(name, game::BaseFolder) &&
            HoldsPackage(it->path()))
            folders.push_back(name);
    }
    std::sort(folders.begin(), folders.end(), [](const std::string& a, const std::string& b) {
        return platform::ToAsciiLower(a) < platform::ToAsciiLower(b);
    });
    return folders;
}

} // namespace gamerack

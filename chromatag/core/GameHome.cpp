// SPDX-License-Identifier: GPL-3.0-or-later
#include "chromatag/core/GameHome.h"

#include "chromatag/core/Backup.h"
#include "chromatag/core/GamePaths.h"
#include "platform/Paths.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace chromatag {

namespace {

bool Exists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

bool IsFolder(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_directory(path, ec);
}

} // namespace

std::string GameHomeFolder() {
#ifdef _WIN32
    return {};
#else
    const char* home = std::getenv("HOME");
    if (!home || !*home) return {};
    return platform::JoinPath(home, ".q3a") + platform::Separator;
#endif
}

std::string PlayerFolder(std::string_view quake3Folder, std::string_view homeFolder) {
    if (!homeFolder.empty() && Exists(Q3ConfigPath(homeFolder))) return std::string(homeFolder);
    return std::string(quake3Folder);
}

std::optional<std::string> PlayerConfigFile(std::string_view quake3Folder,
                                            std::string_view homeFolder) {
    std::string file = Q3ConfigPath(PlayerFolder(quake3Folder, homeFolder));
    if (!Exists(file)) return std::nullopt;
    return file;
}

std::string PickerFolder(std::string_view quake3Folder, std::string_view homeFolder,
                         std::string (*folderIn)(std::string_view)) {
    for (const std::string& base :
         {PlayerFolder(quake3Folder, homeFolder), std::string(quake3Folder)}) {
        std::string folder = folderIn(base);
        if (IsFolder(folder)) return folder;
    }
    return std::string(quake3Folder);
}

platform::Status BackupPlayerConfig(const Settings& settings, std::string_view homeFolder) {
    Settings atPlayer = settings;
    atPlayer.Quake3Folder = PlayerFolder(settings.Quake3Folder, homeFolder);
    return BackupQ3Config(atPlayer);
}

} // namespace chromatag

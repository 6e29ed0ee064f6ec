// SPDX-License-Identifier: GPL-3.0-or-later
#include "chromatag/core/ProgramFolder.h"

#include "platform/Ascii.h"
#include "platform/Folders.h"
#include "platform/Paths.h"

#include <system_error>

namespace chromatag {

std::string ProgramFolderOf(const std::filesystem::path& programFile) {
    std::string folder = programFile.parent_path().string();
    // A program path that could not be found gives the current folder, never the root.
    if (folder.empty()) return folder;
    if (folder.back() != platform::Separator) folder += platform::Separator;
    // Where letter case does not tell files apart, the folder is kept in lower case.
    if (platform::FileNamesIgnoreCase) folder = platform::ToAsciiLower(folder);
    return folder;
}

std::string ProgramFolder() {
    return ProgramFolderOf(platform::ProgramFile());
}

std::filesystem::path FilesFolderFor(const std::string& programFolder, bool installed) {
    std::filesystem::path folder = platform::PathFromText(programFolder);
    if (!installed && platform::IsWritableFolder(folder)) return folder;
    std::filesystem::path config = platform::UserConfigFolder() / "chromatag";
    std::error_code ec;
    std::filesystem::create_directories(config, ec); // a failure shows when a file is written
    return config;
}

std::filesystem::path FilesFolder() {
    return FilesFolderFor(ProgramFolder(), platform::IsInstalled(platform::ProgramFile()));
}

std::filesystem::path SettingsFile() {
    return FilesFolder() / "Chromatag.ini";
}
std::filesystem::path LastUsedNameFile() {
    return FilesFolder() / "LastUsedName.dat";
}
std::filesystem::path AboutBoxFile() {
    return FilesFolder() / "AboutBox.rtf";
}

} // namespace chromatag

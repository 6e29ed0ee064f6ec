// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Folders.h"

#include <system_error>

namespace fs = std::filesystem;

namespace platform {

namespace {

// <prefix>/share/q3suite seen from <prefix>/bin, as the install rules lay them out.
fs::path SharedFolderBeside(const fs::path& programFile) {
    return programFile.parent_path() / SUITE_DATA_FROM_BIN;
}

} // namespace

bool IsInstalled(const fs::path& programFile) {
    std::error_code ec;
    // ProgramFile gives an empty path when it fails; without the first test the shared folder
    // would be looked for from the current folder. An error while looking counts as not installed.
    return !programFile.empty() && fs::is_directory(SharedFolderBeside(programFile), ec);
}

fs::path DataFolderOf(const fs::path& programFile) {
    if (!IsInstalled(programFile)) return programFile.parent_path();
    // The normal form folds any ".." step by its text alone, without asking the disk.
    return (SharedFolderBeside(programFile) / programFile.filename()).lexically_normal();
}

std::string DesktopId(std::string_view program) {
    return SUITE_DESKTOP_ID_PREFIX "." + std::string(program);
}

} // namespace platform

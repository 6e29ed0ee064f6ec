// SPDX-License-Identifier: GPL-3.0-or-later
#include "chromatag/core/Backup.h"

#include "chromatag/core/FileCopy.h"
#include "chromatag/core/GamePaths.h"
#include "platform/File.h"

namespace chromatag {

platform::Status BackupQ3Config(const Settings& settings,
                                const std::function<void()>& betweenBlocks) {
    if (!settings.BackupQ3Config) return {};
    const std::string source = Q3ConfigPath(settings.Quake3Folder);
    if (platform::Io<platform::FileStamp> found = platform::StampOf(source);
        !found && found.error == std::errc::no_such_file_or_directory)
        return {};
    return FileCopy(source, Q3ConfigBackupPath(settings.Quake3Folder), betweenBlocks);
}

} // namespace chromatag

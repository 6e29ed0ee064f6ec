// SPDX-License-Identifier: GPL-3.0-or-later
#include "chromatag/core/Backup.h"

#include "chromatag/core/FileCopy.h"
#include "chromatag/core/GameHome.h"
#include "chromatag/core/GamePaths.h"
#include "platform/Paths.h"

#include <filesystem>

namespace chromatag {

// Each configuration file found is copied to a backup in its own folder, and error texts are
// gathered so that one failed copy does not stop the rest. When the setting is off, no path is
// even looked up; an empty list of files counts as success.
platform::Status BackupQ3Config(const Settings& settings,
                                const std::function<void()>& betweenBlocks) {
    if (!settings.BackupQ3Config) return {};
    std::string errors;
    for (const std::string& source : PlayerConfigFiles(settings.Quake3Folder)) {
        // parent_path() drops the trailing separator, which GamePath expects its folder to have,
        // so it is put back.
        const std::string folder =
            platform::TextOf(platform::PathFromText(source).parent_path()) + platform::Separator;
        const std::string backup = GamePath(folder, {Q3ConfigBackupFile});
        platform::Status copied = FileCopy(source, backup, betweenBlocks);
        if (copied) continue;
        if (!errors.empty()) errors += '\n';
        errors += copied.error();
    }
    if (!errors.empty()) return platform::Failure{errors};
    return {};
}

} // namespace chromatag

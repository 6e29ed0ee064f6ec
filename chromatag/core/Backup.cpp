#include "chromatag/core/Backup.h"

#include "chromatag/core/FileCopy.h"
#include "chromatag/core/GamePaths.h"

#include <filesystem>
#include <system_error>

namespace chromatag {

std::string BackupQ3Config(const Settings& settings, const std::function<void()>& betweenBlocks) {
    if (!settings.BackupQ3Config) return {};
    const std::string source = GamePath(settings.Quake3Folder, Q3ConfigPath);
    std::error_code ec;
    if (!std::filesystem::exists(source, ec)) return {};
    return FileCopy(source, GamePath(settings.Quake3Folder, Q3ConfigBackupPath), betweenBlocks);
}

} // namespace chromatag

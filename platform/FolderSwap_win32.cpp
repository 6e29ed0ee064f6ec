// SPDX-License-Identifier: GPL-3.0-or-later
// Folders put in place on Windows: the system has no call that swaps two names in one step, so
// callers rename twice; CreateHardLinkW gives a file a second name; the disk takes the files of
// a folder by FlushFileBuffers on each, since flushing a whole volume needs an administrator.

#include "platform/FolderSwap.h"
#include "platform/Win32.h"

namespace platform {

std::error_code ExchangeNames(const std::filesystem::path&, const std::filesystem::path&) {
    return std::make_error_code(std::errc::function_not_supported);
}

std::error_code LinkFile(const std::filesystem::path& existing, const std::filesystem::path& name) {
    if (CreateHardLinkW(name.c_str(), existing.c_str(), nullptr)) return {};
    return win32::LastError();
}

std::error_code SyncFileSystem(const std::filesystem::path& path) {
    std::error_code error;
    for (std::filesystem::recursive_directory_iterator it(path, error), end; !error && it != end;
         it.increment(error)) {
        if (!it->is_regular_file(error)) continue;
        const win32::Handle file(CreateFileW(it->path().c_str(), GENERIC_WRITE,
                                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                             nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                                             nullptr));
        if (!file.IsOpen() || !FlushFileBuffers(file.get())) return win32::LastError();
    }
    return error;
}

} // namespace platform

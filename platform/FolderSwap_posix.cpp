// SPDX-License-Identifier: GPL-3.0-or-later
// Folders put in place on POSIX systems: renameat2 swaps two names, link(2) gives a file a second
// name, syncfs(2) waits for a whole file system.

#include "platform/FolderSwap.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {

std::error_code LastError() {
    return {errno, std::generic_category()};
}

} // namespace

std::error_code ExchangeNames(const std::filesystem::path& a, const std::filesystem::path& b) {
    if (::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) == 0) return {};
    return LastError();
}

std::error_code LinkFile(const std::filesystem::path& existing, const std::filesystem::path& name) {
    if (::link(existing.c_str(), name.c_str()) == 0) return {};
    return LastError();
}

std::error_code SyncFileSystem(const std::filesystem::path& path) {
    const int fd = ::open(path.empty() ? "." : path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return LastError();
    std::error_code error = ::syncfs(fd) == 0 ? std::error_code() : LastError();
    ::close(fd);
    return error;
}

} // namespace platform

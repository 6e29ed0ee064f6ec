// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Folders written whole beside their place and then put there in one step, so that a reader
// never sees one half-written: what a published web site needs.

#include <filesystem>
#include <system_error>

namespace platform {

// Swaps the names of `a` and `b` (files or folders) in one step; EINVAL, ENOSYS or ENOTSUP where
// the file system or the system cannot.
std::error_code ExchangeNames(const std::filesystem::path& a, const std::filesystem::path& b);

// Gives the file `existing` a second name `name` (a hard link): the same file, not a copy.
std::error_code LinkFile(const std::filesystem::path& existing, const std::filesystem::path& name);

// Waits until what was written into the folder `path` is on the disk: on POSIX systems one call
// for the file system that holds it, where a flush of each of many new files would cost a disk
// round trip apiece.
std::error_code SyncFileSystem(const std::filesystem::path& path);

} // namespace platform

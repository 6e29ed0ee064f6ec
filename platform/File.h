// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The file layer: the programs reach files only through these calls, so that their logic holds
// no system header and a Windows side has one place to live. A failed call gives the system's
// error as a std::error_code, whose message() is the reason the user reads ("No space left on
// device").

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <utility>

namespace platform {

// A value, or the system's reason why there is none.
template <class T> struct [[nodiscard]] Io {
    T value{};
    std::error_code error;
    explicit operator bool() const { return !error; }
};

// What a file is now: enough to tell whether it changed since it was last looked at.
struct FileStamp {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    std::int64_t modified = 0; // nanoseconds since the epoch
    bool folder = false;
    std::uint32_t permissions = 0; // the mode's permission bits, 07777 at most
    bool operator==(const FileStamp&) const = default;

    // A file without any write permission bit is read-only, whoever asks.
    bool ReadOnly() const { return (permissions & 0222) == 0; }
};

enum class OpenMode {
    Read,      // an existing file
    Write,     // an existing file, never created or truncated
    ReadWrite, // an existing file, never created or truncated
    CreateNew, // a new file for reading and writing; EEXIST when the name is taken
};

// An open file, closed when it goes out of scope. A file opened to be written must have a write
// permission bit: a read-only file is refused (EACCES) for every user, also for one whom the
// system lets override permissions.
class File {
public:
    File() = default;
    ~File();
    File(File&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    File& operator=(File&& other) noexcept {
        std::swap(fd_, other.fd_);
        return *this;
    }
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    static Io<File> Open(const std::filesystem::path& path, OpenMode mode);
    // A new file with a name of its own in `path`'s folder, for content that is to take
    // `path`'s place; `created` is set to its name.
    static Io<File> CreateBeside(const std::filesystem::path& path, std::filesystem::path& created);

    bool IsOpen() const { return fd_ >= 0; }

    // Up to `size` bytes at `offset`; fewer only at the end of the file.
    Io<std::size_t> ReadAt(char* into, std::size_t size, std::uint64_t offset) const;
    // All of `bytes` at `offset` (some may have been written when it fails).
    std::error_code WriteAt(std::string_view bytes, std::uint64_t offset) const;
    Io<FileStamp> Stamp() const;
    std::error_code Truncate(std::uint64_t size) const;
    std::error_code SetPermissions(std::uint32_t permissions) const;
    // Waits until the written bytes are on the disk.
    std::error_code Sync() const;
    // Holds the file alone until it is closed; EWOULDBLOCK while another open file holds it so.
    std::error_code LockAlone() const;
    // Closes now; the close is the system's last word on the writes.
    std::error_code Close();

    // True when another open file description may write to this file, as while the game still
    // writes its log. Checked by taking a read lease, which the system grants only to a file
    // that nobody holds open for writing; where leases are not available, by looking at the
    // open files of every process this user may see.
    Io<bool> HeldOpenForWriting() const;

private:
    friend class FolderLock;
    explicit File(int fd) : fd_(fd) {}
    int fd_ = -1;
};

// The stamp of the file or folder at `path` (links followed).
Io<FileStamp> StampOf(const std::filesystem::path& path);

// Gives `from` the name `to`, replacing `to` in one step where it exists.
std::error_code Rename(const std::filesystem::path& from, const std::filesystem::path& to);

// The same, but fails with EEXIST where `to` exists: nothing is ever replaced.
std::error_code RenameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to);

std::error_code RemoveFile(const std::filesystem::path& path);

// Waits until the names and sizes the folder holds are on the disk (after a rename or create).
std::error_code SyncFolder(const std::filesystem::path& folder);

// An exclusive lock on a folder, held by one program at a time until it is released (or the
// program ends, however it ends: a crash leaves no lock behind).
class FolderLock {
public:
    FolderLock() = default;
    FolderLock(FolderLock&&) noexcept = default;
    FolderLock& operator=(FolderLock&&) noexcept = default;

    // Waits up to `patience` for the lock; EWOULDBLOCK when another holder keeps it that long.
    static Io<FolderLock> Acquire(const std::filesystem::path& folder,
                                  std::chrono::milliseconds patience);

    bool IsHeld() const { return folder_.IsOpen(); }

private:
    explicit FolderLock(File folder) : folder_(std::move(folder)) {}
    File folder_;
};

} // namespace platform

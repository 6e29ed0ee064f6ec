// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The file layer: the programs reach files only through these calls, so that their logic holds
// no system header. File_posix.cpp and File_win32.cpp are its two sides. A failed call gives the
// system's error as a std::error_code, whose message() is the reason the user reads ("No space
// left on device"); errors that have a portable meaning compare equal to its std::errc.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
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

// The permissions a plain create gives a new file (on Windows: a file that may be written).
std::uint32_t NewFilePermissions();

enum class OpenMode {
    Read,       // an existing file (or folder), others free to write, rename or remove it
    Write,      // an existing file, never created or truncated
    ReadWrite,  // an existing file, never created or truncated
    WriteAlone, // as Write, with no sharing: refused while another holds it so (on Windows
                // while anyone has it open), and nobody else may open it meanwhile
    CreateNew,  // a new file for reading and writing; EEXIST when the name is taken
};

// The system's handle of an open file (a descriptor, or a Windows HANDLE), -1 for none.
using NativeHandle = std::intptr_t;

// An open file, closed when it goes out of scope. A file opened to be written must have a write
// permission bit: a read-only file is refused (EACCES) for every user, also for one whom the
// system lets override permissions.
class File {
public:
    File() = default;
    ~File();
    File(File&& other) noexcept : handle_(std::exchange(other.handle_, -1)) {}
    File& operator=(File&& other) noexcept {
        std::swap(handle_, other.handle_);
        return *this;
    }
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    static Io<File> Open(const std::filesystem::path& path, OpenMode mode);
    // A new file with a name of its own in `path`'s folder (".NAME.XXXXXX"), for content that
    // is to take `path`'s place; `created` is set to its name. The files of that kind that
    // earlier writes of `path` left behind when they were cut off, and that no process holds
    // open for writing, are removed first.
    static Io<File> CreateBeside(const std::filesystem::path& path, std::filesystem::path& created);
    // Whether `name` is the name of a file that CreateBeside(`path`) makes.
    static bool IsMadeBeside(const std::filesystem::path& path, std::string_view name);

    bool IsOpen() const { return handle_ != -1; }

    // Up to `size` bytes at `offset`; fewer only at the end of the file.
    Io<std::size_t> ReadAt(char* into, std::size_t size, std::uint64_t offset) const;
    // All of `bytes` at `offset` (some may have been written when it fails).
    std::error_code WriteAt(std::string_view bytes, std::uint64_t offset) const;
    Io<FileStamp> Stamp() const;
    std::error_code Truncate(std::uint64_t size) const;
    std::error_code SetPermissions(std::uint32_t permissions) const;
    // Waits until the written bytes are on the disk.
    std::error_code Sync() const;
    // Closes now; the close is the system's last word on the writes.
    std::error_code Close();

    // True when another open file may write to this file, as while the game still writes its
    // log. On Linux by a read lease, which the system grants only to a file that nobody holds
    // open for writing (where leases are not available, by looking at the open files of every
    // process this user may see); on Windows by opening the file again with no write sharing,
    // which the system refuses while anyone has it open for writing.
    Io<bool> HeldOpenForWriting() const;

private:
    friend class FolderLock;
    friend void RemoveLeftovers(const std::filesystem::path& folder,
                                const std::function<bool(std::string_view name)>& isLeftover);
    friend std::error_code SyncFolder(const std::filesystem::path& folder);
    explicit File(NativeHandle handle) : handle_(handle) {}
    NativeHandle handle_ = -1;
};

// The stamp of the file or folder at `path` (links followed).
Io<FileStamp> StampOf(const std::filesystem::path& path);

// Gives `from` the name `to`, replacing `to` in one step where it exists.
std::error_code Rename(const std::filesystem::path& from, const std::filesystem::path& to);

// The same, but fails with EEXIST where `to` exists: nothing is ever replaced.
std::error_code RenameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to);

std::error_code RemoveFile(const std::filesystem::path& path);

// Removes the files of `folder` that writes cut off by a crash left behind: those whose name
// `isLeftover` takes for one and that no process holds open for writing (a write going on now
// keeps its file). A file that cannot be removed stays; nothing is reported.
void RemoveLeftovers(const std::filesystem::path& folder,
                     const std::function<bool(std::string_view name)>& isLeftover);

// Waits until the names and sizes the folder holds are on the disk (after a rename or create).
// A file system that cannot flush a folder has nothing to wait for: no error.
std::error_code SyncFolder(const std::filesystem::path& folder);

// An exclusive lock on a folder, held by one program at a time until it is released (or the
// program ends, however it ends: a crash leaves no lock behind). On Linux the folder itself is
// locked; on Windows, which locks only files, a lock file in it that lasts while it is held.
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

// SPDX-License-Identifier: GPL-3.0-or-later
// The file layer on POSIX systems (Linux).

#include "platform/File.h"

#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace platform {

namespace {

// Implements the file operations with POSIX and Linux calls and turns each failure into an error
// code taken from errno right after the call. A File owns its descriptor: Open and CreateBeside
// hand one out, and the destructor closes it unless Close did so first. CreateBeside first sweeps
// old temporary files through RemoveLeftovers, which asks HeldOpenForWriting whether one is still
// in use; that tries a kernel lease and falls back to searching /proc. Locks are taken with flock
// on an open descriptor and last until it is closed.
std::error_code LastError() {
    return {errno, std::generic_category()};
}

std::error_code ErrorOf(int error) {
    return {error, std::generic_category()};
}

// Device and inode together identify the file, whatever its name. The time is in nanoseconds, so 2
// s and 5 ns become 2000000005. The mask drops the file type from the mode: 0100644 gives 0644.
FileStamp StampFrom(const struct stat& info) {
    return {static_cast<std::uint64_t>(info.st_dev),
            static_cast<std::uint64_t>(info.st_ino),
            static_cast<std::uint64_t>(info.st_size),
            static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec,
            S_ISDIR(info.st_mode),
            static_cast<std::uint32_t>(info.st_mode & 07777)};
}

// No mode truncates, so existing content stays until it is overwritten or Truncate is called. Only
// CreateNew creates, and O_EXCL makes it fail on a name that exists.
int Flags(OpenMode mode) {
    switch (mode) {
    case OpenMode::Read:
        return O_RDONLY;
    case OpenMode::Write:
    case OpenMode::WriteAlone:
        return O_WRONLY;
    case OpenMode::ReadWrite:
        return O_RDWR;
    case OpenMode::CreateNew:
        return O_RDWR | O_CREAT | O_EXCL;
    }
    return O_RDONLY;
}

// Whether some process has `stamp`'s file open for writing, from /proc: each open file of each
// process this user may see, and the access mode its fdinfo gives.
Io<bool> SeenOpenForWriting(const FileStamp& stamp) {
    DIR* processes = ::opendir("/proc");
    if (!processes) return {false, LastError()};
    bool found = false;
    while (dirent* process = ::readdir(processes)) {
        const std::string pid = process->d_name;
        if (pid.empty() || pid.find_first_not_of("0123456789") != std::string::npos) continue;
        const std::string fds = "/proc/" + pid + "/fd";
        DIR* open = ::opendir(fds.c_str());
        if (!open) continue; // ended meanwhile, or not ours to see
        while (dirent* entry = ::readdir(open)) {
            if (entry->d_name[0] == '.') continue;
            struct stat info {};
            // stat follows the /proc link to the open file itself, so the match by device and
            // inode holds even after a rename.
            if (::stat((fds + "/" + entry->d_name).c_str(), &info) != 0) continue;
            if (static_cast<std::uint64_t>(info.st_dev) != stamp.device ||
                static_cast<std::uint64_t>(info.st_ino) != stamp.inode)
                continue;
            const std::string fdinfo = "/proc/" + pid + "/fdinfo/" + entry->d_name;
            std::FILE* text = std::fopen(fdinfo.c_str(), "r");
            if (!text) continue;
            char line[128];
            unsigned flags = 0;
            while (std::fgets(line, sizeof line, text))
                if (std::sscanf(line, "flags: %o", &flags) == 1) break;
            std::fclose(text);
            // The flags are octal and their lowest two bits hold the access mode: 0100002 leaves
            // 2, O_RDWR, which counts as writing. If no flags line was read, the zero counts as
            // read-only.
            if ((flags & O_ACCMODE) != O_RDONLY) found = true;
        }
        ::closedir(open);
        if (found) break;
    }
    ::closedir(processes);
    return {found, {}};
}

int Fd(NativeHandle handle) {
    return static_cast<int>(handle);
}

// flock, taken again where a signal cut it short.
int Flock(int fd, int operation) {
    int result;
    do
        result = ::flock(fd, operation);
    while (result != 0 && errno == EINTR);
    return result;
}

} // namespace

std::uint32_t NewFilePermissions() {
    // The mask can only be read by setting it, so it is cleared and put back at once. A mask of
    // 022 gives 0644.
    mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

File::~File() {
    if (IsOpen()) ::close(Fd(handle_));
}

Io<File> File::Open(const fs::path& path, OpenMode mode) {
    int fd = ::open(path.c_str(), Flags(mode) | O_CLOEXEC, 0666);
    if (fd < 0) return {File(), LastError()};
    // From here the descriptor has an owner, so each early return below closes it. The error code
    // is built before that close can change errno.
    File file(fd);
    if (mode != OpenMode::Read && mode != OpenMode::CreateNew) {
        // The system lets some users write what is marked read-only; the programs never do.
        Io<FileStamp> stamp = file.Stamp();
        if (!stamp) return {File(), stamp.error};
        if (!stamp.value.folder && stamp.value.ReadOnly()) return {File(), ErrorOf(EACCES)};
    }
    // No sharing, as far as POSIX has it: every open for writing alone holds the file's lock.
    if (mode == OpenMode::WriteAlone && Flock(fd, LOCK_EX | LOCK_NB) != 0)
        return {File(), LastError()};
    return {std::move(file), {}};
}

Io<File> File::CreateBeside(const fs::path& path, fs::path& created) {
    const std::string prefix = "." + path.filename().string() + ".";
    // The sweep runs before the new file exists, so it cannot remove that one.
    RemoveLeftovers(path.parent_path(),
                    [&](std::string_view name) { return IsMadeBeside(path, name); });
    // For "out/a.txt" the pattern is "out/.a.txt.XXXXXX". mkostemp overwrites the six X in place,
    // so the string must be writable and holds the real name afterwards. The same folder means the
    // same file system, which a later rename needs. The file starts with mode 0600.
    std::string pattern = (path.parent_path() / (prefix + "XXXXXX")).string();
    int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) return {File(), LastError()};
    created = pattern;
    return {File(fd), {}};
}

// Loops because pread may return less than asked: of 10 bytes, a first read of 4 leaves 6 to fetch
// at offset + 4. A count below `size` without an error means the end of the file.
Io<std::size_t> File::ReadAt(char* into, std::size_t size, std::uint64_t offset) const {
    std::size_t done = 0;
    while (done < size) {
        ssize_t got =
            ::pread(Fd(handle_), into + done, size - done, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return {done, LastError()};
        if (got == 0) break;
        done += static_cast<std::size_t>(got);
    }
    return {done, {}};
}

std::error_code File::WriteAt(std::string_view bytes, std::uint64_t offset) const {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t written = ::pwrite(Fd(handle_), bytes.data() + done, bytes.size() - done,
                                   static_cast<off_t>(offset + done));
        if (written < 0 && errno == EINTR) continue;
        if (written < 0) return LastError();
        // Without this a write that moves nothing would repeat forever; errno is not set in that
        // case, so EIO stands in.
        if (written == 0) return ErrorOf(EIO);
        done += static_cast<std::size_t>(written);
    }
    return {};
}

Io<FileStamp> File::Stamp() const {
    struct stat info {};
    if (::fstat(Fd(handle_), &info) != 0) return {{}, LastError()};
    return {StampFrom(info), {}};
}

std::error_code File::Truncate(std::uint64_t size) const {
    if (::ftruncate(Fd(handle_), static_cast<off_t>(size)) != 0) return LastError();
    return {};
}

std::error_code File::SetPermissions(std::uint32_t permissions) const {
    if (::fchmod(Fd(handle_), static_cast<mode_t>(permissions)) != 0) return LastError();
    return {};
}

std::error_code File::Sync() const {
    if (::fsync(Fd(handle_)) != 0) return LastError();
    return {};
}

std::error_code File::Close() {
    if (!IsOpen()) return {};
    // The handle is cleared before the result is known, so the destructor cannot close the same
    // number again, which may by then belong to another file.
    if (::close(Fd(std::exchange(handle_, -1))) != 0) return LastError();
    return {};
}

Io<bool> File::HeldOpenForWriting() const {
    // A read lease is refused with EAGAIN while any other description is open for writing; it
    // is given back at once, before anyone could want to write.
    if (::fcntl(Fd(handle_), F_SETLEASE, F_RDLCK) == 0) {
        ::fcntl(Fd(handle_), F_SETLEASE, F_UNLCK);
        return {false, {}};
    }
    if (errno == EAGAIN || errno == EBUSY) return {true, {}};
    // Not the file's owner, or a file system without leases.
    Io<FileStamp> stamp = Stamp();
    if (!stamp) return {false, stamp.error};
    return SeenOpenForWriting(stamp.value);
}

Io<FileStamp> StampOf(const fs::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return {{}, LastError()};
    return {StampFrom(info), {}};
}

std::error_code Rename(const fs::path& from, const fs::path& to) {
    if (::rename(from.c_str(), to.c_str()) != 0) return LastError();
    return {};
}

std::error_code RenameNoReplace(const fs::path& from, const fs::path& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return {};
    // Only these two errors mean the flag or the call is unsupported. Others, such as EEXIST for a
    // taken name, go to the caller.
    if (errno != EINVAL && errno != ENOSYS) return LastError();
    // File systems without the no-replace rename: a hard link fails on an existing name too.
    if (::link(from.c_str(), to.c_str()) != 0) return LastError();
    if (::unlink(from.c_str()) == 0) return {};
    // Saved before the new name is taken back, since that unlink may overwrite errno.
    std::error_code error = LastError();
    ::unlink(to.c_str());
    return error;
}

std::error_code RemoveFile(const fs::path& path) {
    if (::unlink(path.c_str()) != 0) return LastError();
    return {};
}

void RemoveLeftovers(const fs::path& folder,
                     const std::function<bool(std::string_view)>& isLeftover) {
    std::error_code ec;
    for (fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, ec), end;
         !ec && it != end; it.increment(ec)) {
        if (!isLeftover(it->path().filename().string())) continue;
        // Opened without following a link: a link of that name is no leftover of ours.
        int fd = ::open(it->path().c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        File leftover(fd);
        Io<FileStamp> stamp = leftover.Stamp();
        Io<bool> held = leftover.HeldOpenForWriting();
        // A file goes only when both questions were answered; an error in either leaves it in
        // place.
        if (stamp && !stamp.value.folder && held && !held.value) (void)RemoveFile(it->path());
    }
}

std::error_code SyncFolder(const fs::path& folder) {
    // The parent path of a bare file name is empty and stands for the current folder.
    const fs::path name = folder.empty() ? fs::path(".") : folder;
    int fd = ::open(name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return LastError();
    File held(fd);
    // EINVAL: a file system that cannot flush a folder (it has nothing to flush).
    if (::fsync(fd) != 0 && errno != EINVAL) return LastError();
    return {};
}

Io<FolderLock> FolderLock::Acquire(const fs::path& folder, std::chrono::milliseconds patience) {
    const fs::path name = folder.empty() ? fs::path(".") : folder;
    int fd = ::open(name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return {FolderLock(), LastError()};
    File held(fd);
    const auto until = std::chrono::steady_clock::now() + patience;
    for (;;) {
        // The lock belongs to the open descriptor, so it moves with `held` into the FolderLock.
        if (Flock(fd, LOCK_EX | LOCK_NB) == 0) return {FolderLock(std::move(held)), {}};
        // The deadline is checked after a try, so even zero patience gets one attempt. With 50 ms,
        // tries come at about 0, 20, 40 and 60 ms.
        if (errno != EWOULDBLOCK || std::chrono::steady_clock::now() >= until)
            return {FolderLock(), LastError()};
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

} // namespace platform

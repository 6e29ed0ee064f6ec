// SPDX-License-Identifier: GPL-3.0-or-later
// The file layer on Windows: wide paths, share modes for "no sharing" and for files that others
// may rename while they are read, ReplaceFileW and MoveFileExW for renames, LockFileEx for
// folder locks, FlushFileBuffers for the disk.

#include "platform/File.h"
#include "platform/Win32.h"

#include <algorithm>
#include <cerrno>
#include <random>
#include <string>
#include <thread>

namespace fs = std::filesystem;

namespace platform {

using win32::ErrorOf;
using win32::LastError;

namespace {

// Others may read, write, rename and remove a file while it is open here, as on POSIX.
constexpr DWORD ShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// The lock file of a folder lock, there only while a lock is held.
constexpr std::wstring_view LockFileName = L".q3suite-lock";

HANDLE Win32Handle(NativeHandle handle) {
    return reinterpret_cast<HANDLE>(handle);
}

NativeHandle Native(HANDLE handle) {
    return reinterpret_cast<NativeHandle>(handle);
}

std::error_code Errno(int error) {
    return {error, std::generic_category()};
}

const fs::path& FolderOrCurrent(const fs::path& folder) {
    static const fs::path current(L".");
    return folder.empty() ? current : folder;
}

// A file time (100 ns since 1601) as nanoseconds since 1970.
std::int64_t NanosecondsSinceEpoch(FILETIME time) {
    constexpr std::int64_t From1601To1970 = 116444736000000000;
    const auto ticks =
        static_cast<std::int64_t>((std::uint64_t(time.dwHighDateTime) << 32) | time.dwLowDateTime);
    return (ticks - From1601To1970) * 100;
}

Io<FileStamp> StampOfHandle(HANDLE handle) {
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(handle, &info)) return {{}, LastError()};
    const bool folder = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    // The read-only attribute is the only permission a file has here; on a folder it means
    // nothing to the system.
    const bool readOnly = !folder && (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0;
    return {{info.dwVolumeSerialNumber,
             (std::uint64_t(info.nFileIndexHigh) << 32) | info.nFileIndexLow,
             (std::uint64_t(info.nFileSizeHigh) << 32) | info.nFileSizeLow,
             NanosecondsSinceEpoch(info.ftLastWriteTime), folder,
             folder     ? 0777u
             : readOnly ? 0444u
                        : 0666u},
            {}};
}

struct Access {
    DWORD rights;
    DWORD share;
    DWORD disposition;
};

Access AccessOf(OpenMode mode) {
    switch (mode) {
    case OpenMode::Read:
        return {GENERIC_READ, ShareAll, OPEN_EXISTING};
    case OpenMode::Write:
        return {GENERIC_WRITE, ShareAll, OPEN_EXISTING};
    case OpenMode::ReadWrite:
        return {GENERIC_READ | GENERIC_WRITE, ShareAll, OPEN_EXISTING};
    case OpenMode::WriteAlone:
        return {GENERIC_WRITE, 0, OPEN_EXISTING};
    case OpenMode::CreateNew:
        return {GENERIC_READ | GENERIC_WRITE, ShareAll, CREATE_NEW};
    }
    return {GENERIC_READ, ShareAll, OPEN_EXISTING};
}

// Six letters or digits for a name of its own, as mkostemp makes them.
std::wstring RandomTag() {
    static constexpr wchar_t Letters[] =
        L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    thread_local std::mt19937 random{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> pick(0, std::size(Letters) - 2);
    std::wstring tag(6, L'\0');
    for (wchar_t& c : tag)
        c = Letters[pick(random)];
    return tag;
}

// Errors of a folder's flush that say only that this file system cannot do it.
bool CannotFlushHere(DWORD error) {
    return error == ERROR_INVALID_FUNCTION || error == ERROR_NOT_SUPPORTED ||
           error == ERROR_ACCESS_DENIED || error == ERROR_INVALID_PARAMETER;
}

} // namespace

std::uint32_t NewFilePermissions() {
    return 0666;
}

File::~File() {
    if (IsOpen()) CloseHandle(Win32Handle(handle_));
}

Io<File> File::Open(const fs::path& path, OpenMode mode) {
    const Access access = AccessOf(mode);
    // Backup semantics open a folder too, so that it can be told apart, as on POSIX.
    HANDLE handle =
        CreateFileW(path.c_str(), access.rights, access.share, nullptr, access.disposition,
                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return {File(), LastError()};
    File file(Native(handle));
    if (mode != OpenMode::Read && mode != OpenMode::CreateNew) {
        Io<FileStamp> stamp = file.Stamp();
        if (!stamp) return {File(), stamp.error};
        if (stamp.value.folder) return {File(), Errno(EISDIR)};
        // An administrator may write what is marked read-only; the programs never do.
        if (stamp.value.ReadOnly()) return {File(), Errno(EACCES)};
    }
    return {std::move(file), {}};
}

Io<File> File::CreateBeside(const fs::path& path, fs::path& created) {
    RemoveLeftovers(path.parent_path(),
                    [&](std::string_view name) { return IsMadeBeside(path, name); });
    const std::wstring prefix = L"." + path.filename().wstring() + L".";
    for (int attempt = 0; attempt < 100; ++attempt) {
        fs::path name = path.parent_path() / (prefix + RandomTag());
        HANDLE handle = CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, ShareAll, nullptr,
                                    CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle != INVALID_HANDLE_VALUE) {
            created = std::move(name);
            return {File(Native(handle)), {}};
        }
        const DWORD error = GetLastError();
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS)
            return {File(), ErrorOf(error)};
    }
    return {File(), Errno(EEXIST)};
}

Io<std::size_t> File::ReadAt(char* into, std::size_t size, std::uint64_t offset) const {
    std::size_t done = 0;
    while (done < size) {
        const std::uint64_t at = offset + done;
        OVERLAPPED position{};
        position.Offset = static_cast<DWORD>(at);
        position.OffsetHigh = static_cast<DWORD>(at >> 32);
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size - done, 1u << 30));
        DWORD got = 0;
        if (!ReadFile(Win32Handle(handle_), into + done, chunk, &got, &position)) {
            const DWORD error = GetLastError();
            if (error == ERROR_HANDLE_EOF) break;
            return {done, ErrorOf(error)};
        }
        if (got == 0) break;
        done += got;
    }
    return {done, {}};
}

std::error_code File::WriteAt(std::string_view bytes, std::uint64_t offset) const {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const std::uint64_t at = offset + done;
        OVERLAPPED position{};
        position.Offset = static_cast<DWORD>(at);
        position.OffsetHigh = static_cast<DWORD>(at >> 32);
        const DWORD chunk =
            static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
        DWORD written = 0;
        if (!WriteFile(Win32Handle(handle_), bytes.data() + done, chunk, &written, &position))
            return LastError();
        if (written == 0) return Errno(EIO);
        done += written;
    }
    return {};
}

Io<FileStamp> File::Stamp() const {
    return StampOfHandle(Win32Handle(handle_));
}

std::error_code File::Truncate(std::uint64_t size) const {
    FILE_END_OF_FILE_INFO end{};
    end.EndOfFile.QuadPart = static_cast<LONGLONG>(size);
    if (!SetFileInformationByHandle(Win32Handle(handle_), FileEndOfFileInfo, &end, sizeof end))
        return LastError();
    return {};
}

std::error_code File::SetPermissions(std::uint32_t permissions) const {
    FILE_BASIC_INFO basic{};
    if (!GetFileInformationByHandleEx(Win32Handle(handle_), FileBasicInfo, &basic, sizeof basic))
        return LastError();
    // Only the write bits have a counterpart: the read-only attribute. Zero times stay as they are.
    basic.CreationTime.QuadPart = basic.LastAccessTime.QuadPart = 0;
    basic.LastWriteTime.QuadPart = basic.ChangeTime.QuadPart = 0;
    if (permissions & 0222)
        basic.FileAttributes &= ~DWORD(FILE_ATTRIBUTE_READONLY);
    else
        basic.FileAttributes |= FILE_ATTRIBUTE_READONLY;
    if (basic.FileAttributes == 0) basic.FileAttributes = FILE_ATTRIBUTE_NORMAL;
    if (!SetFileInformationByHandle(Win32Handle(handle_), FileBasicInfo, &basic, sizeof basic))
        return LastError();
    return {};
}

std::error_code File::Sync() const {
    if (!FlushFileBuffers(Win32Handle(handle_))) return LastError();
    return {};
}

std::error_code File::Close() {
    if (!IsOpen()) return {};
    if (!CloseHandle(Win32Handle(std::exchange(handle_, -1)))) return LastError();
    return {};
}

Io<bool> File::HeldOpenForWriting() const {
    // A second handle that will not share writing is refused while any handle may write.
    HANDLE probe = ReOpenFile(Win32Handle(handle_), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_DELETE, FILE_FLAG_BACKUP_SEMANTICS);
    if (probe != INVALID_HANDLE_VALUE) {
        CloseHandle(probe);
        return {false, {}};
    }
    const DWORD error = GetLastError();
    if (error == ERROR_SHARING_VIOLATION) return {true, {}};
    return {false, ErrorOf(error)};
}

Io<FileStamp> StampOf(const fs::path& path) {
    // Reading attributes is never refused by another's share mode.
    win32::Handle file(CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, ShareAll, nullptr,
                                   OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!file.IsOpen()) return {{}, LastError()};
    return StampOfHandle(file.get());
}

std::error_code Rename(const fs::path& from, const fs::path& to) {
    // The replaced file's attributes and security stay with its name.
    if (ReplaceFileW(to.c_str(), from.c_str(), nullptr,
                     REPLACEFILE_IGNORE_MERGE_ERRORS | REPLACEFILE_IGNORE_ACL_ERRORS, nullptr,
                     nullptr))
        return {};
    // ReplaceFileW replaces only a file that exists; a new name is a plain move.
    if (GetLastError() != ERROR_FILE_NOT_FOUND) return LastError();
    if (!MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return LastError();
    return {};
}

std::error_code RenameNoReplace(const fs::path& from, const fs::path& to) {
    if (!MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH)) return LastError();
    return {};
}

std::error_code RemoveFile(const fs::path& path) {
    if (!DeleteFileW(path.c_str())) return LastError();
    return {};
}

void RemoveLeftovers(const fs::path& folder,
                     const std::function<bool(std::string_view)>& isLeftover) {
    std::error_code ec;
    for (fs::directory_iterator it(FolderOrCurrent(folder), ec), end; !ec && it != end;
         it.increment(ec)) {
        if (!isLeftover(it->path().filename().string())) continue;
        {
            // Opened without following a link: a link of that name is no leftover of ours.
            HANDLE handle = CreateFileW(it->path().c_str(), GENERIC_READ, ShareAll, nullptr,
                                        OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
            if (handle == INVALID_HANDLE_VALUE) continue;
            File leftover(Native(handle));
            BY_HANDLE_FILE_INFORMATION info;
            if (!GetFileInformationByHandle(handle, &info) ||
                (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)))
                continue;
            Io<bool> held = leftover.HeldOpenForWriting();
            if (!held || held.value) continue;
        }
        (void)RemoveFile(it->path());
    }
}

std::error_code SyncFolder(const fs::path& folder) {
    win32::Handle handle(CreateFileW(FolderOrCurrent(folder).c_str(), GENERIC_READ | GENERIC_WRITE,
                                     ShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS,
                                     nullptr));
    if (!handle.IsOpen()) {
        const DWORD error = GetLastError();
        return CannotFlushHere(error) ? std::error_code() : ErrorOf(error);
    }
    if (!FlushFileBuffers(handle.get())) {
        const DWORD error = GetLastError();
        return CannotFlushHere(error) ? std::error_code() : ErrorOf(error);
    }
    return {};
}

Io<FolderLock> FolderLock::Acquire(const fs::path& folder, std::chrono::milliseconds patience) {
    const fs::path lockFile = FolderOrCurrent(folder) / LockFileName;
    const auto until = std::chrono::steady_clock::now() + patience;
    for (;;) {
        // Removed when its last handle closes, also when the program ends by a crash.
        HANDLE handle =
            CreateFileW(lockFile.c_str(), GENERIC_READ | GENERIC_WRITE, ShareAll, nullptr,
                        OPEN_ALWAYS, FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
        if (handle != INVALID_HANDLE_VALUE) {
            File held(Native(handle));
            OVERLAPPED whole{};
            if (LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD,
                           MAXDWORD, &whole))
                return {FolderLock(std::move(held)), {}};
            if (GetLastError() != ERROR_LOCK_VIOLATION) return {FolderLock(), LastError()};
        } else {
            const DWORD error = GetLastError();
            // A lock file that its last holder has just closed is refused until it is gone.
            if (error != ERROR_ACCESS_DENIED ||
                GetFileAttributesW(lockFile.c_str()) == INVALID_FILE_ATTRIBUTES)
                return {FolderLock(), ErrorOf(error)};
        }
        if (std::chrono::steady_clock::now() >= until)
            return {FolderLock(), std::make_error_code(std::errc::operation_would_block)};
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

} // namespace platform

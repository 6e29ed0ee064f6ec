// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/AtomicFile.h"

#include "platform/File.h"
#include "platform/Paths.h"

#include <cerrno>

namespace fs = std::filesystem;

namespace platform {

namespace {

std::error_code ErrorOf(int error) {
    return {error, std::generic_category()};
}

} // namespace

ReplacementFile::ReplacementFile(const fs::path& path, std::optional<std::uint32_t> permissions)
    : target_(LinkTarget(path)) {
    std::uint32_t mode = NewFilePermissions();
    if (Io<FileStamp> old = StampOf(target_)) {
        if (old.value.folder) error_ = ErrorOf(EISDIR);
        // A rename would replace a read-only file as readily as any other.
        if (old.value.ReadOnly()) error_ = ErrorOf(EACCES);
        mode = old.value.permissions;
    } else if (old.error != std::errc::no_such_file_or_directory) {
        error_ = old.error;
    }
    if (error_) return;
    Io<File> file = File::CreateBeside(target_, temporary_);
    error_ = file.error;
    if (!error_) file_ = std::move(file.value);
    if (!error_) error_ = file_.SetPermissions(permissions.value_or(mode));
}

ReplacementFile::~ReplacementFile() {
    if (committed_ || temporary_.empty()) return;
    (void)file_.Close();
    (void)RemoveFile(temporary_);
}

std::error_code ReplacementFile::Append(std::string_view bytes) {
    if (error_) return error_;
    error_ = file_.WriteAt(bytes, written_);
    written_ += bytes.size();
    return error_;
}

std::error_code ReplacementFile::Commit() {
    if (error_) return error_;
    error_ = file_.Sync();
    if (std::error_code closed = file_.Close(); !error_) error_ = closed;
    if (!error_) error_ = Rename(temporary_, target_);
    if (error_) return error_;
    committed_ = true;
    // The rename reaches the disk with the folder; the new content already has. Where the folder
    // cannot be flushed the new file may yet be lost, and the caller must hear of it.
    error_ = SyncFolder(target_.parent_path());
    return error_;
}

Status WriteFileAtomically(const fs::path& path, std::string_view bytes) {
    ReplacementFile file(path);
    std::error_code error = file.Append(bytes);
    if (!error) error = file.Commit();
    if (error) return CannotCreate(path.string(), error);
    return {};
}

Result<std::string> ReadWholeFile(const fs::path& path, std::uint64_t limit) {
    Io<File> file = File::Open(path, OpenMode::Read);
    if (!file) return CannotOpen(path.string(), file.error);
    Io<FileStamp> stamp = file.value.Stamp();
    if (!stamp) return CannotOpen(path.string(), stamp.error);
    if (stamp.value.folder) return CannotOpen(path.string(), ErrorOf(EISDIR));
    if (stamp.value.size > limit) return CannotOpen(path.string(), ErrorOf(EFBIG));
    // The size is where reading starts; a file that grows meanwhile is read as far as it goes.
    std::string bytes(static_cast<std::size_t>(stamp.value.size), '\0');
    std::uint64_t done = 0;
    for (;;) {
        if (done == bytes.size()) {
            if (done > limit) return CannotOpen(path.string(), ErrorOf(EFBIG));
            bytes.resize(static_cast<std::size_t>(std::max<std::uint64_t>(4096, done * 2)));
        }
        Io<std::size_t> got = file.value.ReadAt(bytes.data() + done, bytes.size() - done, done);
        if (!got) return CannotOpen(path.string(), got.error);
        done += got.value;
        if (done < bytes.size()) break;
    }
    if (done > limit) return CannotOpen(path.string(), ErrorOf(EFBIG));
    bytes.resize(static_cast<std::size_t>(done));
    return bytes;
}

} // namespace platform

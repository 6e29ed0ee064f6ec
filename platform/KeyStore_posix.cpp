// SPDX-License-Identifier: GPL-3.0-or-later
// The key store where there is no registry: a key is a file in the registry's text export.

#include "platform/Ascii.h"
#include "platform/AtomicFile.h"
#include "platform/DamagedCopy.h"
#include "platform/File.h"
#include "platform/Folders.h"
#include "platform/KeyStore.h"
#include "platform/Paths.h"

#include <chrono>

namespace fs = std::filesystem;

namespace platform {

namespace {

// A key's file is small; anything bigger is no key's file, and is not read into memory.
constexpr std::uint64_t MaxFileSize = 16u << 20;
// The time FolderLock::Acquire is given to get the lock; when it fails, the operation gives an
// error and writes nothing.
constexpr auto LockPatience = std::chrono::milliseconds(2000);

fs::path FileOf(std::string_view path) {
    std::vector<std::string> parts = KeyPathComponents(path);
    // A path of "Software" alone keeps its one component and becomes Software.reg, the same file
    // as for an empty path. Software\A\B becomes A/B.reg.
    if (parts.size() > 1 && EqualIgnoringAsciiCase(parts.front(), "Software"))
        parts.erase(parts.begin());
    fs::path file = UserConfigFolder();
    // Written as i + 1 < size because size - 1 would wrap around for a path without components.
    for (size_t i = 0; i + 1 < parts.size(); ++i)
        file /= parts[i];
    file /= (parts.empty() ? std::string("Software") : parts.back()) + ".reg";
    return FindPathIgnoringCase(file);
}

Result<std::vector<KeyValue>> ValuesOf(const std::string& keyName, const fs::path& file) {
    Io<FileStamp> stamp = StampOf(file);
    // A missing file is a key without values, so Read finds nothing and Write starts a new list.
    // Other stamp errors are left to the read below to report.
    if (!stamp && stamp.error == std::errc::no_such_file_or_directory)
        return std::vector<KeyValue>();
    Result<std::string> text = ReadWholeFile(file, MaxFileSize);
    if (!text) return Failure{text.error()};
    return ParseKeyFile(*text, keyName, file.string());
}

} // namespace

std::string KeyStore::WhereOf(std::string_view path) {
    return FileOf(path).string();
}

Result<std::optional<KeyStore>> KeyStore::Open(std::string_view path, bool create) {
    const fs::path file = FileOf(path);
    KeyStore store(KeyNameOf(path), file.string());
    Io<FileStamp> stamp = StampOf(file);
    if (stamp && stamp.value.folder)
        return CannotOpen(store.where_, std::make_error_code(std::errc::is_a_directory));
    if (stamp) {
        // A damaged key is reported when it is opened, before anything is read from it.
        Result<std::vector<KeyValue>> values = ValuesOf(store.keyName_, file);
        if (!values) return Failure{values.error()};
        return std::optional<KeyStore>(std::move(store));
    }
    if (stamp.error != std::errc::no_such_file_or_directory)
        return CannotOpen(store.where_, stamp.error);
    if (!create) return std::optional<KeyStore>();
    std::error_code error;
    // The folder comes first, since the lock is taken on it.
    fs::create_directories(file.parent_path(), error);
    if (error) return CannotCreate(store.where_, error);
    Io<FolderLock> lock = FolderLock::Acquire(file.parent_path(), LockPatience);
    if (!lock) return CannotCreate(store.where_, lock.error);
    // Another program may have made the key meanwhile; its values stay.
    if (!StampOf(file)) {
        Status written = WriteFileAtomically(file, FormatKeyFile(store.keyName_, {}));
        if (!written) return Failure{written.error()};
    }
    return std::optional<KeyStore>(std::move(store));
}

std::optional<std::string> KeyStore::Damage(std::string_view path) {
    const fs::path file = FileOf(path);
    Result<std::string> text = ReadWholeFile(file, MaxFileSize);
    // A file that cannot be read is not called damaged, so SetDamagedFileAside leaves it alone.
    if (!text) return std::nullopt;
    Result<std::vector<KeyValue>> values = ParseKeyFile(*text, KeyNameOf(path), file.string());
    if (values) return std::nullopt;
    return values.error();
}

Result<std::string> KeyStore::SetDamagedFileAside(std::string_view path) {
    const fs::path file = FileOf(path);
    Io<FolderLock> lock = FolderLock::Acquire(file.parent_path(), LockPatience);
    if (!lock) return CannotCreate(file.string(), lock.error);
    // Asked under the lock, because another program may have set the file right since the caller
    // looked. Damage takes no lock itself, so it can be called while this one is held.
    if (!Damage(path)) return std::string();
    if (Io<FileStamp> stamp = StampOf(file); stamp && stamp.value.ReadOnly())
        return CannotCreate(file.string(), std::make_error_code(std::errc::permission_denied));
    // The copy comes before the rewrite: if keeping it fails, the function returns before the key
    // without values is written over the file.
    Result<fs::path> kept = KeepDamagedCopy(file);
    if (!kept) return Failure{kept.error()};
    if (Status written = WriteFileAtomically(file, FormatKeyFile(KeyNameOf(path), {})); !written)
        return Failure{written.error()};
    return kept->string();
}

Result<std::optional<KeyValue>> KeyStore::Read(std::string_view name) const {
    // Takes no lock and parses the whole file each time, so a value another program has just
    // written is found.
    Result<std::vector<KeyValue>> values = ValuesOf(keyName_, where_);
    if (!values) return Failure{values.error()};
    const KeyValue* found = FindKeyValue(*values, name);
    if (!found) return std::optional<KeyValue>();
    return std::optional<KeyValue>(*found);
}

Status KeyStore::Write(KeyValue value) const {
    const fs::path file = where_;
    std::error_code error;
    fs::create_directories(file.parent_path(), error);
    if (error) return CannotCreate(where_, error);
    // The lock spans reading, changing and writing. If it began only at the write, two programs
    // could read the same values, and the later one would erase what the other had just added.
    Io<FolderLock> lock = FolderLock::Acquire(file.parent_path(), LockPatience);
    if (!lock) return CannotCreate(where_, lock.error);
    Result<std::vector<KeyValue>> values = ValuesOf(keyName_, file);
    // A file that is damaged or cannot be read stops the write here, before it is replaced by a
    // list that lacks its values.
    if (!values) return Failure{values.error()};
    // A value that is already there keeps its spelling and its place; only its type and data
    // change.
    if (KeyValue* same = FindKeyValue(*values, value.name)) {
        same->type = value.type;
        same->data = std::move(value.data);
    } else {
        values->push_back(std::move(value));
    }
    return WriteFileAtomically(file, FormatKeyFile(keyName_, *values));
}

} // namespace platform

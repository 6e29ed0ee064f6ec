// SPDX-License-Identifier: GPL-3.0-or-later
#include "fragtally/core/SiteFolder.h"

#include "platform/AtomicFile.h"
#include "platform/FolderSwap.h"
#include "platform/Paths.h"

#include <charconv>

namespace fs = std::filesystem;

namespace fragtally {

using platform::File;
using platform::Io;
using platform::OpenMode;

namespace {

// Builds a site in a folder beside the target and then swaps it in whole. Open takes the lock,
// reads the old manifest into before_ and clears leftovers; after it, Holds can tell whether a
// rewrite is needed at all. Begin makes the new folder, Keep and Write fill it, and Commit stores
// the manifest and exchanges the folders. Threads calling Keep and Write share manifest_ and the
// counters under mutex_, while before_ is only read once Open is done. Commit reads manifest_
// without the mutex, so all Keep and Write calls must have returned by then.
platform::Status WriteNew(const fs::path& path, std::string_view bytes) {
    // A failed open returns before the removal below, so a file that already had this name is not
    // deleted.
    Io<File> file = File::Open(path, OpenMode::CreateNew);
    if (!file) return platform::CannotCreate(path.string(), file.error);
    std::error_code error = file.value.WriteAt(bytes, 0);
    // Closing may be what reports a failed write, so its error counts too, unless WriteAt already
    // gave one.
    if (std::error_code closed = file.value.Close(); !error) error = closed;
    if (!error) return {};
    (void)platform::RemoveFile(path);
    return platform::CannotCreate(path.string(), error);
}

// A new or old folder of an earlier run cut off; anything else of that name is the user's.
bool Leftover(const fs::path& path, std::string& message) {
    Io<platform::FileStamp> stamp = platform::StampOf(path);
    if (stamp.error == std::errc::no_such_file_or_directory) return true;
    std::error_code error;
    // Only an empty folder or one with a manifest is removed; a plain file, or a folder with other
    // content, ends in the message below.
    if (stamp && stamp.value.folder &&
        (fs::is_empty(path, error) || platform::StampOf(path / SiteManifest))) {
        fs::remove_all(path, error);
        if (!error) return true;
        message = platform::CannotCreate(path.string(), error).message;
        return false;
    }
    message = path.string() + " is in the way of the site's new folder; move it elsewhere";
    return false;
}

// The errors that mean the swap itself is not available here. Any other error, such as a denied
// permission, must not lead Commit into its two-step fallback.
bool Unsupported(std::error_code error) {
    return error == std::errc::invalid_argument || error == std::errc::function_not_supported ||
           error == std::errc::not_supported;
}

} // namespace

PageKeys ReadManifest(std::string_view text) {
    PageKeys pages;
    // An unknown header gives no pages, so nothing is kept and every page is written anew.
    if (text.substr(0, ManifestHeader.size()) != ManifestHeader) return pages;
    text.remove_prefix(ManifestHeader.size());
    while (!text.empty()) {
        // A last line without a newline ends at the end of the text, and the min below keeps the
        // removal within it.
        const std::size_t end = std::min(text.find('\n'), text.size());
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(std::min(end + 1, text.size()));
        std::uint64_t key = 0;
        // 16 digits, the space and at least one character of path make 18.
        if (line.size() < 18 || line[16] != ' ') continue;
        auto [at, error] = std::from_chars(line.data(), line.data() + 16, key, 16);
        // All 16 characters must be hex digits; a number that stops early is passed over.
        if (error != std::errc() || at != line.data() + 16) continue;
        // If a page is listed twice, emplace keeps its first key.
        pages.emplace(std::string(line.substr(17)), key);
    }
    return pages;
}

void AppendManifestLine(std::string& manifest, std::string_view page, std::uint64_t key) {
    char hex[16];
    auto [end, error] = std::to_chars(hex, hex + sizeof hex, key, 16);
    (void)error; // 16 hex digits always fit
    const auto digits = static_cast<std::size_t>(end - hex);
    // The key is padded because ReadManifest looks for the space at index 16: key 0x2a gives 2
    // digits, so 14 zeros go before "2a".
    manifest.append(16 - digits, '0').append(hex, digits).append(" ").append(page) += '\n';
}

SiteFolder::SiteFolder(const fs::path& folder) {
    std::error_code error;
    target_ = fs::weakly_canonical(fs::absolute(folder, error), error);
    // Where links cannot be resolved, the plain absolute path is used, with its dots folded.
    if (error) target_ = fs::absolute(folder, error).lexically_normal();
    // A trailing slash leaves an empty last part: "out/site/" becomes "out/site", whose name Open
    // builds the sibling names from.
    if (!target_.has_filename()) target_ = target_.parent_path();
}

SiteFolder::~SiteFolder() {
    std::error_code ignored;
    // Only a folder that Begin made here is removed. After a commit the name fresh_ may stand for
    // the old site, which Commit deals with itself. The lock member is still alive while this
    // runs.
    if (opened_ && !committed_) fs::remove_all(fresh_, ignored);
}

SiteFolder::Opened SiteFolder::Open(std::chrono::milliseconds patience, std::string& message) {
    const std::string shown = target_.string();
    // A root folder has no name to derive the siblings from.
    if (!target_.has_filename() || target_.filename() == "..") {
        message = shown + " cannot hold a site: name a folder of its own";
        return Opened::Refused;
    }
    const std::string name = platform::TextOf(target_.filename());
    const fs::path parent = target_.parent_path();
    // All three lie in the target's own parent, because renaming and linking need both names on
    // one file system.
    fresh_ = parent / platform::PathFromText("." + name + ".new");
    old_ = parent / platform::PathFromText("." + name + ".old");
    lockPath_ = parent / platform::PathFromText("." + name + ".lock");

    // The lock is a folder of its own, which stays: a folder lock of the platform's is taken on it.
    std::error_code made;
    // A lock folder that exists already is no error. A real failure shows up in Acquire, and its
    // cause in `made` is then preferred for the message.
    fs::create_directory(lockPath_, made);
    Io<platform::FolderLock> lock = platform::FolderLock::Acquire(lockPath_, patience);
    if (lock.error == std::errc::operation_would_block) {
        message = "Another fragtally is writing the site " + shown + "; try again later";
        return Opened::Busy;
    }
    if (!lock) {
        message = platform::CannotCreate(lockPath_.string(), made ? made : lock.error).message;
        return Opened::Failed;
    }
    // Held in the member so that the lock outlasts Open and covers Begin to Commit.
    lock_ = std::move(lock.value);

    Io<platform::FileStamp> stamp = platform::StampOf(target_);
    if (stamp) {
        if (!stamp.value.folder) {
            message = shown + " is not a folder: the site needs a folder of its own";
            return Opened::Refused;
        }
        existed_ = true;
        platform::Result<std::string> manifest = platform::ReadWholeFile(target_ / SiteManifest);
        std::error_code error;
        if (manifest) {
            // A readable manifest is enough to mark the folder as a site, even when its header is
            // unknown and before_ stays empty.
            before_ = ReadManifest(*manifest);
        } else if (!fs::is_empty(target_, error)) {
            // Whatever else lies there is the user's: a site never takes its place.
            message = shown + " holds files that fragtally did not write; name a new or empty " +
                      "folder for the site";
            return Opened::Refused;
        }
    } else if (stamp.error != std::errc::no_such_file_or_directory) {
        message = platform::CannotOpen(shown, stamp.error).message;
        return Opened::Failed;
    }
    // This must come after the lock is taken: without it, these folders could be those of a run
    // still at work.
    if (!Leftover(fresh_, message) || !Leftover(old_, message)) return Opened::Refused;
    return Opened::Ready;
}

bool SiteFolder::Holds(const PageKeys& pages) const {
    // Equal sizes, and each given page found with its key, together prove the two sets equal; a
    // page dropped since would show up as a size difference.
    if (pages.size() != before_.size()) return false;
    for (const auto& [page, key] : pages) {
        const auto before = before_.find(page);
        if (before == before_.end() || before->second != key) return false;
        if (!platform::StampOf(target_ / page)) return false; // taken away by hand
    }
    return true;
}

platform::Status SiteFolder::Begin(std::initializer_list<std::string_view> subfolders) {
    std::error_code error;
    // create_directory returns false without an error when the folder exists, so both are tested;
    // the new folder must be this run's own.
    if (!fs::create_directory(fresh_, error) || error)
        return platform::CannotCreate(fresh_.string(), error);
    opened_ = true;
    // The new folder marks itself as the site's at once, so that a run cut off here leaves a
    // folder the next run knows it may take away.
    manifest_ = ManifestHeader;
    if (platform::Status marked = WriteNew(fresh_ / SiteManifest, manifest_); !marked)
        return marked;
    // The new folder takes over the old one's permissions, so that a web server can read it as
    // before. A failure here does not stop the run.
    if (existed_) fs::permissions(fresh_, fs::status(target_).permissions(), error);
    for (std::string_view subfolder : subfolders)
        if (!fs::create_directory(fresh_ / subfolder, error) || error)
            return platform::CannotCreate((fresh_ / subfolder).string(), error);
    return {};
}

void SiteFolder::Listed(const std::string& page, std::uint64_t key, std::size_t& count) {
    // Only the list and the count need the mutex; the file work in Keep and Write runs in parallel
    // outside it.
    std::lock_guard lock(mutex_);
    AppendManifestLine(manifest_, page, key);
    ++count;
}

bool SiteFolder::Keep(const std::string& page, std::uint64_t key) {
    const auto before = before_.find(page);
    if (before == before_.end() || before->second != key) return false;
    // A failed link, whatever the reason, leads to a copy. If that fails too, WriteNew has removed
    // its partial file, so the caller can still Write the page under the same name.
    const std::error_code linked = platform::LinkFile(target_ / page, fresh_ / page);
    // Where the file system has no second names for a file, the page is copied.
    if (linked && !Copy(page)) return false;
    Listed(page, key, kept_);
    return true;
}

platform::Status SiteFolder::Copy(const std::string& page) {
    platform::Result<std::string> bytes = platform::ReadWholeFile(target_ / page);
    if (!bytes) return platform::Failure{bytes.error()};
    return WriteNew(fresh_ / page, *bytes);
}

platform::Status SiteFolder::Write(const std::string& page, std::uint64_t key,
                                   std::string_view bytes) {
    if (platform::Status written = WriteNew(fresh_ / page, bytes); !written) return written;
    // Listed only after the bytes are written, so the manifest names no page that failed.
    Listed(page, key, written_);
    return {};
}

platform::Status SiteFolder::Commit() {
    const fs::path manifest = fresh_ / SiteManifest;
    // The file from Begin holds just the header. manifest_ starts with that header and only grows,
    // so writing from offset 0 covers all of it.
    Io<File> file = File::Open(manifest, OpenMode::Write);
    if (!file) return platform::CannotCreate(manifest.string(), file.error);
    std::error_code error = file.value.WriteAt(manifest_, 0);
    if (std::error_code closed = file.value.Close(); !error) error = closed;
    if (error) return platform::CannotCreate(manifest.string(), error);
    // Every page on the disk before the site shows any of them.
    if (error = platform::SyncFileSystem(fresh_); error)
        return platform::CannotCreate(fresh_.string(), error);

    fs::path replaced; // where the old site lies once the new one is in place
    if (!existed_) {
        // No old site was seen, so a folder that has appeared under the name since then must not
        // be replaced.
        error = platform::RenameNoReplace(fresh_, target_);
    } else if (error = platform::ExchangeNames(fresh_, target_); !error) {
        // After the exchange the name fresh_ leads to the old site.
        replaced = fresh_;
    } else if (Unsupported(error)) {
        // A file system that cannot swap two names: for a moment there is no site.
        if (error = platform::Rename(target_, old_); !error) {
            // If the second rename fails, the old site is put back under its name, and the error
            // of that second rename is the one reported.
            error = platform::Rename(fresh_, target_);
            if (!error)
                replaced = old_;
            else
                (void)platform::Rename(old_, target_);
        }
    }
    if (error) return platform::CannotCreate(target_.string(), error);
    // Set before the last sync, since from here on the destructor must not touch fresh_.
    committed_ = true;
    // Syncing the parent makes the new names themselves last. If it fails, the error is returned
    // although the new site is already in place.
    error = platform::SyncFolder(target_.parent_path());
    std::error_code ignored; // a leftover old site is taken away by the next run
    if (!replaced.empty()) fs::remove_all(replaced, ignored);
    if (error) return platform::CannotCreate(target_.string(), error);
    return {};
}

} // namespace fragtally

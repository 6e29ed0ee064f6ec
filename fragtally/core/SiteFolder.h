// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The folder a site is published in, rewritten so that whoever reads it (a web server, a browser
// on the disk) always finds one whole site: the new site grows in a folder beside it,
// ".<name>.new", and then takes its place in one step. A page whose content would be the same as
// before is not written again: the new folder gets the old page itself (a second name for the
// same file), so its time and its place on the disk stay as they were.
//
// Beside the folder lies the folder ".<name>.lock", which two runs writing the same site take in
// turn. The
// folder holds ".fragtally-site", the list of its pages and what each was made from; a folder
// that is neither empty nor such a site is never written.

#include "platform/File.h"
#include "platform/Result.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

namespace fragtally {

inline constexpr std::string_view SiteManifest = ".fragtally-site";

// A site's pages, by their paths in it, and the keys of what each was made from.
using PageKeys = std::unordered_map<std::string, std::uint64_t>;

// The manifest's text: a first line that names it, then a line per page, its key in 16 hex
// digits, a space and its path. Lines that do not read so are passed over.
inline constexpr std::string_view ManifestHeader = "fragtally site 1\n";
PageKeys ReadManifest(std::string_view text);
void AppendManifestLine(std::string& manifest, std::string_view page, std::uint64_t key);

class SiteFolder {
public:
    enum class Opened { Ready, Busy, Refused, Failed };

    // `folder` as the user names it; a link to a folder is followed, and stays a link.
    explicit SiteFolder(const std::filesystem::path& folder);
    ~SiteFolder(); // takes away the new folder unless it was put in place
    SiteFolder(const SiteFolder&) = delete;
    SiteFolder& operator=(const SiteFolder&) = delete;

    // Takes the site for this run, waiting up to `patience` for another run that has it, and
    // looks at what the folder holds. Anything but Ready comes with the message to show.
    Opened Open(std::chrono::milliseconds patience, std::string& message);

    // Whether the site there is made of exactly these pages, each from its key.
    bool Holds(const PageKeys& pages) const;

    // Makes the new folder, with `subfolders`.
    platform::Status Begin(std::initializer_list<std::string_view> subfolders);

    // Puts the page of the site in place into the new one when it was made from `key` too;
    // false when it must be written. Keep and Write may be called from several threads at once.
    bool Keep(const std::string& page, std::uint64_t key);
    platform::Status Write(const std::string& page, std::uint64_t key, std::string_view bytes);
    // The new site takes the place of the old one, which is then removed.
    platform::Status Commit();

    // Where the site is, links followed.
    const std::filesystem::path& Path() const { return target_; }
    std::size_t Kept() const { return kept_; }
    std::size_t Written() const { return written_; }

private:
    platform::Status Copy(const std::string& page);
    void Listed(const std::string& page, std::uint64_t key, std::size_t& count);

    std::filesystem::path target_, fresh_, old_, lockPath_;
    platform::FolderLock lock_;
    bool existed_ = false;
    bool opened_ = false;
    bool committed_ = false;
    PageKeys before_;      // the pages there now
    std::mutex mutex_;     // for the three below
    std::string manifest_; // of the new site
    std::size_t kept_ = 0, written_ = 0;
};

} // namespace fragtally

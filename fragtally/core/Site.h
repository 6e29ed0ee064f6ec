// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// `fragtally report` and the window's Export Site: the stored games as a static web site (see
// SitePages.h for its pages, SiteFolder.h for how it is put in place).

#include "fragtally/core/GameStore.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace fragtally {

inline constexpr std::string_view DefaultSiteTitle = "Quake3Arena Stats";

struct SiteReport {
    enum class Outcome {
        Written,
        Busy,    // another run is writing the same site
        Refused, // the folder is not one a site may take (the user's files, a file)
        Damaged, // games.dat is damaged: nothing is written
        Failed,  // a file could not be read or written: the site there is as it was
    } outcome = Outcome::Failed;
    std::string message;        // for all but Written, ready to show
    std::filesystem::path path; // where the site is, links followed
    std::int32_t games = 0;
    std::size_t players = 0;
    std::size_t written = 0, kept = 0; // pages written anew, pages kept as they were
    bool upToDate = false;             // nothing had changed: not a file was touched
};

// How far the writing has come: pages done of all the site's pages.
using SiteProgress = std::function<void(std::uint64_t done, std::uint64_t total)>;

// Writes the site of the store's whole games into `folder` (created, or a site written before,
// or an empty folder), with `title` (UTF-8) over every page.
SiteReport WriteSite(GameStore& store, const std::filesystem::path& folder, std::string_view title,
                     const SiteProgress& progress = {},
                     std::chrono::milliseconds patience = LockPatience);

} // namespace fragtally

// SPDX-License-Identifier: GPL-3.0-or-later
#include "fragtally/core/LogBook.h"

#include "platform/AtomicFile.h"

#include <algorithm>

namespace fs = std::filesystem;

namespace fragtally {

namespace {

// Both files hold a line or two per game or log; far below this.
constexpr std::uint64_t FileLimit = std::uint64_t(1) << 30;

// The file's text, or nothing where there is no file.
platform::Result<std::optional<std::string>> ReadIfPresent(const fs::path& path) {
    // Only a file that is not there counts as empty. Any other trouble is left to the read below
    // to report, so that an unreadable file is not taken for a missing one and later written over.
    if (platform::StampOf(path).error == std::errc::no_such_file_or_directory)
        return std::optional<std::string>();
    platform::Result<std::string> text = platform::ReadWholeFile(path, FileLimit);
    if (!text) return platform::Failure{text.error()};
    return std::optional<std::string>(std::move(*text));
}

} // namespace

LogBook::LogBook(fs::path dataFolder) : folder_(std::move(dataFolder)) {}

fs::path LogBook::IdentitiesPath() const {
    return folder_ / IdentitiesFile;
}
fs::path LogBook::SourcesPath() const {
    return folder_ / SourcesFile;
}

platform::Status LogBook::Load(std::int32_t games) {
    // Cleared first, so that nothing of an earlier pass stays, its unwritten additions included.
    identities_ = {};
    known_.clear();
    added_ = false;
    sources_.clear();

    auto identities = ReadIfPresent(IdentitiesPath());
    if (!identities) return platform::Failure{identities.error()};
    if (*identities) {
        std::optional<IdentityList> list = DecodeIdentities(**identities);
        if (!list)
            return platform::Failure{
                IdentitiesPath().string() +
                " is damaged: it cannot tell which stored games came from a server's log. "
                "Remove it to go on: the logs read already are not read again, but a game "
                "read anew from a copy of one would be stored a second time."};
        identities_ = std::move(*list);
        // Written by a pass that was cut off before games.dat counted its games.
        if (identities_.games > games) {
            // Cuts from the first game beyond the count to the end of the list, which relies on
            // the list being in ascending order of game: with a count of 5, the games 3, 5, 6, 7
            // become 3, 5.
            std::vector<StoredIdentity>& stored = identities_.stored;
            stored.erase(std::find_if(stored.begin(), stored.end(),
                                      [&](const StoredIdentity& s) { return s.game > games; }),
                         stored.end());
            identities_.games = games;
            // Written at once, not left to WriteIdentities, which writes nothing when the pass
            // adds no identity: games.dat could then grow past the old numbers, and the next Load
            // would take the stale identities for those of stored games.
            if (auto written =
                    platform::WriteFileAtomically(IdentitiesPath(), EncodeIdentities(identities_));
                !written)
                return written;
            Step();
        }
        // Filled only after the cut, so that a game just forgotten is not recognised and can be
        // stored again.
        for (const StoredIdentity& stored : identities_.stored)
            known_.insert(stored.identity);
    }

    auto sources = ReadLogSources(folder_);
    if (!sources) return platform::Failure{sources.error()};
    sources_ = std::move(*sources);
    return {};
}

bool LogBook::Knows(const GameIdentity& identity) const {
    return known_.contains(identity);
}

// Games must come in ascending order, as the cut in Load expects. The identity is known from here
// on, before any write, so a second copy of the game within the same pass is recognised too.
void LogBook::Add(std::int32_t game, const GameIdentity& identity) {
    identities_.stored.push_back({game, identity});
    known_.insert(identity);
    added_ = true;
}

platform::Status LogBook::WriteIdentities(std::int32_t games) {
    // Skipping the write leaves an older, lower count in the file, which does no harm: Load cuts
    // only when the file's count is the higher one.
    if (!added_) return {};
    identities_.games = games;
    if (auto written =
            platform::WriteFileAtomically(IdentitiesPath(), EncodeIdentities(identities_));
        !written)
        return written;
    // Cleared only after the write succeeded, so that a call after a failure tries again.
    added_ = false;
    Step();
    return {};
}

// The pointer leads into sources_ and holds only until the next SetSource or Load, which may move
// or replace the lines.
const LogSource* LogBook::Source(const std::string& path) const {
    auto found = std::find_if(sources_.begin(), sources_.end(), [&](const LogSource& s) {
        return s.kind == SourceKind::Server && s.path == path;
    });
    return found == sources_.end() ? nullptr : &*found;
}

void LogBook::SetSource(LogSource source) {
    // Looks at `source` through a reference, so the search has to be over before `source` is moved
    // from below.
    auto same = [&](const LogSource& s) {
        if (s.kind != source.kind) return false;
        return s.kind == SourceKind::Server ? s.path == source.path
                                            : s.archivedAs == source.archivedAs;
    };
    auto found = std::find_if(sources_.begin(), sources_.end(), same);
    if (found == sources_.end()) {
        sources_.push_back(std::move(source));
    } else {
        *found = std::move(source);
    }
}

platform::Status LogBook::WriteSources() {
    if (auto written = platform::WriteFileAtomically(SourcesPath(), EncodeSources(sources_));
        !written)
        return written;
    Step();
    return {};
}

} // namespace fragtally

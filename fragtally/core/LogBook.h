// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The two files a pass keeps beside games.dat about the logs it reads: the identity of every
// stored game of a server's log (GameIdentity.h) and how far each log was read (LogSources.h).
// Both are rewritten whole or not at all. A pass writes the identities before games.dat counts
// the games they name, and the sources after: a pass cut off before games.dat took its games in
// leaves identities of uncounted games, which the next pass forgets before it stores anything;
// one cut off after leaves its log read again from where the pass before stopped, and the games
// in it recognised by their identities.

#include "fragtally/core/GameIdentity.h"
#include "fragtally/core/LogSources.h"
#include "platform/Result.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

namespace fragtally {

class LogBook {
public:
    explicit LogBook(std::filesystem::path dataFolder);

    // Reads both files for a pass over a folder whose games.dat counts `games` games, first
    // forgetting, on the disk too, the identities of games beyond them. A missing file is an
    // empty one; a damaged one is refused, named, with what removing it costs.
    platform::Status Load(std::int32_t games);

    bool Knows(const GameIdentity& identity) const;
    // The game that a pass stores as number `game` of games.dat.
    void Add(std::int32_t game, const GameIdentity& identity);
    // Writes the identities for a games.dat of `games` games, if the pass added any.
    platform::Status WriteIdentities(std::int32_t games);

    // The line of the log at `path`, a server's, or null.
    const LogSource* Source(const std::string& path) const;
    // Puts a server log's line in the place of its path's, or a console log's in the place of its
    // numbered name's (a pass of the same log again, after one cut off), else at the end.
    void SetSource(LogSource source);
    platform::Status WriteSources();

    std::filesystem::path IdentitiesPath() const;
    std::filesystem::path SourcesPath() const;

    // For tests: called after every write that reaches the disk, as GameStore's hook is.
    void SetStepHook(std::function<void()> hook) { stepHook_ = std::move(hook); }

private:
    void Step() const {
        if (stepHook_) stepHook_();
    }

    std::filesystem::path folder_;
    IdentityList identities_;
    std::unordered_set<GameIdentity, GameIdentityHash> known_;
    bool added_ = false;
    std::vector<LogSource> sources_;
    std::function<void()> stepHook_;
};

} // namespace fragtally

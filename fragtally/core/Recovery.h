// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What to do with a pass that was cut off, as its journal tells it: finished when its log took
// its new name, undone when the log is still where it lay. The journal is only trusted where
// games.dat and the log agree with it; anything else is damage, and nothing is to change.

#include "fragtally/core/Journal.h"
#include "platform/File.h"
#include "platform/Result.h"

#include <string>

namespace fragtally {

struct Recovery {
    StoreMark mark;     // where games.dat is to stand: the journal's before or after
    std::string damage; // when not empty, why the journal cannot be trusted (a reason, no name)
};

// Reads games.dat (at `gamesPath`, open as `games`) as far as the journal names its records, and
// looks for the log at both its places. Fails only when a file cannot be read.
platform::Result<Recovery> PlanRecovery(const Journal& journal, const platform::File& games,
                                        const std::string& gamesPath);

} // namespace fragtally

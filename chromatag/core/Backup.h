// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The start-up backup of the game's configuration: every q3config.cfg the game reads the name from
// (PlayerConfigFiles) copied onto Q3Config.old beside it when BackupQ3Config is on.

#include "chromatag/core/Settings.h"
#include "platform/Result.h"

#include <functional>

namespace chromatag {

// Done when every copy worked, the setting is off or there is no configuration file; otherwise
// the error text of each copy that failed, one a line, to show. A copy that fails does not keep
// the others from being made.
platform::Status BackupQ3Config(const Settings& settings,
                                const std::function<void()>& betweenBlocks = {});

} // namespace chromatag

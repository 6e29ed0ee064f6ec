// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The start-up backup of the game's configuration: baseq3/Q3Config.cfg copied onto
// baseq3/Q3Config.old when BackupQ3Config is on.

#include "chromatag/core/Settings.h"
#include "platform/Result.h"

#include <functional>

namespace chromatag {

// Done when the copy worked, the setting is off or there is no configuration file; otherwise the
// copy's error text to show.
platform::Status BackupQ3Config(const Settings& settings,
                                const std::function<void()>& betweenBlocks = {});

} // namespace chromatag

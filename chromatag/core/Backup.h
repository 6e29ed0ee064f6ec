#pragma once
// The start-up backup of the game's configuration: baseq3/Q3Config.cfg copied onto
// baseq3/Q3Config.old when BackupQ3Config is on.

#include "chromatag/core/Settings.h"

#include <functional>
#include <string>

namespace chromatag {

// The copy's error text to show, or the empty text when the copy worked, the setting is off or
// there is no configuration file.
std::string BackupQ3Config(const Settings& settings,
                           const std::function<void()>& betweenBlocks = {});

} // namespace chromatag

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Driving fragtally's windows from a test: acting on a modal dialog while its own event loop
// runs (testsupport::WhenShown), and writing the settings file a test starts from.

#include "fragtally/core/Setup.h"
#include "platform/testsupport/TestSupport.h"
#include "platform/testsupport/WhenShown.h"

#include <filesystem>
#include <string>

namespace fragtally::testing {

inline void WriteSettingsFile(const std::filesystem::path& dataFolder,
                              const std::string& logDirectory, const std::string& playerName) {
    testsupport::WriteFile(dataFolder / SettingsFileName,
                           EncodeSettings(SetupRecord{logDirectory, playerName}));
}

} // namespace fragtally::testing

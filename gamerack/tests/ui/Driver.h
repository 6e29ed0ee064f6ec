// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The key file a gamerack test starts from.

#include "platform/testsupport/TestSupport.h"

#include <filesystem>
#include <string>

namespace gamerack::testing {

inline const std::string StoreHead = "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Gamerack]\r\n";

inline std::filesystem::path StoreFile(const testsupport::IsolatedHome& home) {
    return home.configHome() / "Gamerack.reg";
}

// The key with `values`, lines of the export ("\"Top\"=\"100\"\r\n"...).
inline void WriteStore(const testsupport::IsolatedHome& home, const std::string& values) {
    testsupport::WriteFile(StoreFile(home), StoreHead + values);
}

} // namespace gamerack::testing

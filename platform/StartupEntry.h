// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The entry that starts a program when the user logs in: on Windows a string value under
// HKEY_LOCAL_MACHINE\SOFTWARE\Microsoft\Windows\CurrentVersion\Run holding the quoted program
// path, elsewhere an XDG autostart entry, $XDG_CONFIG_HOME/autostart/<name>.desktop.

#include "platform/Result.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Writes the entry `name` for `program` when `on`, removes it otherwise (a missing entry is no
// error). A failure reads "Failed to set data for '<name>'".
Status SetStartupEntry(std::string_view name, const std::filesystem::path& program, bool on);

// The XDG side's file of the entry `name`: its name lower-cased, with ".desktop".
std::filesystem::path AutostartEntryPath(std::string_view name);

// The XDG desktop entry that starts `program`, or nothing when the path cannot be written as one
// (a line break or another control character in it).
std::optional<std::string> AutostartEntryText(std::string_view name,
                                              const std::filesystem::path& program);

// "Failed to set data for '<name>'".
Failure FailedToSetData(std::string_view name);

} // namespace platform

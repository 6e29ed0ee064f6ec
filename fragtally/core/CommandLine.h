// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// fragtally's command-line face: the window's commands for scripts, with no display needed.

#include "fragtally/core/GameStore.h"

#include <chrono>
#include <filesystem>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace fragtally {

// Exit statuses of RunCommandLine.
enum ExitStatus {
    ExitOk = 0,
    ExitNoLog = 1,
    ExitUsage = 2,
    ExitDamaged = 3,
    ExitFileError = 4, // a file could not be created, opened or written
    ExitBusy = 5,      // another copy of the program holds the data folder
};

// What the program says when it is to open its window and there is no display to show it on.
inline constexpr std::string_view NoDisplayMessage =
    "fragtally: the window needs a display, and there is none (DISPLAY and WAYLAND_DISPLAY are "
    "not set); its commands work without one: see fragtally --help\n";

// Runs the sub-command that `arguments` (those after the program's name) name, in the data
// folder that their --data or --user-data chooses (by default `workingFolder`); returns the exit
// status. Anything but a sub-command, --help or --version is a wrong argument: the usage, and
// ExitUsage. A command that writes the data folder waits up to `lockPatience` for another copy
// of the program that holds it.
int RunCommandLine(const std::vector<std::string>& arguments,
                   const std::filesystem::path& workingFolder, std::ostream& out, std::ostream& err,
                   std::chrono::milliseconds lockPatience = LockPatience);

} // namespace fragtally

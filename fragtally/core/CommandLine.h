#pragma once
// fragtally's command-line face: the window's commands for scripts, with no display needed.

#include "fragtally/core/Files.h"

#include <chrono>
#include <filesystem>
#include <ostream>
#include <string>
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

// `args` are the arguments after the program's name. True when they ask for a sub-command or for
// the help (any first word that is not an option counts, so that a mistyped command gets its
// error and the usage rather than a window).
bool IsCommandLine(const std::vector<std::string>& args);

// Runs one sub-command in `dataFolder`; returns the exit status. A command that writes the data
// folder waits up to `lockPatience` for another copy of the program that holds it.
int RunCommandLine(const std::vector<std::string>& args, const std::filesystem::path& dataFolder,
                   std::ostream& out, std::ostream& err,
                   std::chrono::milliseconds lockPatience = LockPatience);

} // namespace fragtally

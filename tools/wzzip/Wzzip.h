// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// wzzip ARCHIVE NAMES...: adds files to a zip archive, creating it or updating the entries it
// already has. The command line is that of the WinZip Command Line tool as far as the suite uses
// it: options "-r" (take folders whole) and "-P" (store each file under its path relative to the
// working folder, not under its name alone), then the archive, then the names, where "@FILE"
// stands for the names listed in FILE, one a line. Names may use "\" or "/" and hold the patterns
// "*" and "?"; they are found whatever their letter case, as on Windows. With "-r" a pattern at
// the end of a name is matched in every folder below too. Two files that would be stored under
// one name are refused, naming both.

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace wzzip {

inline constexpr int ExitDone = 0;
inline constexpr int ExitFailed = 1; // a missing list or file, an archive that cannot be written
inline constexpr int ExitUsage = 2;

// Runs the tool with the arguments after the program name, relative names taken from
// `workingFolder`. Names added go to `out`; a failure is one line on `err`, and then the archive
// is left as it was.
int Run(const std::vector<std::string>& args, const std::filesystem::path& workingFolder,
        std::ostream& out, std::ostream& err);

} // namespace wzzip

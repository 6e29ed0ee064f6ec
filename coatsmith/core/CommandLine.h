// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// coatsmith's one command without a window:
//   coatsmith derive MODEL [BASEQ3]
// writes MODEL.cfg into the working folder, made from the model's default skin (Derive.h); the
// baseq3 folder is the one set up in coatz.cfg unless given. Where the model files shipped with
// the program (`dataFolder`) have one for MODEL, it says that the new one is used in its place.

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace coatsmith {

inline constexpr int ExitDone = 0;
inline constexpr int ExitFailed = 1;
inline constexpr int ExitUsage = 2;

// Whether the arguments ask for the command rather than the windows.
bool IsCommandLine(const std::vector<std::string>& args);

int RunCommandLine(const std::vector<std::string>& args, const std::filesystem::path& workingFolder,
                   const std::filesystem::path& dataFolder, std::ostream& out, std::ostream& err);

} // namespace coatsmith

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Finding the program that a command names, as the system would start it.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// A file this user may start: a regular file (a link to one counts) with execute permission
// (on Windows, which has none, any regular file).
bool IsProgramFile(const std::filesystem::path& path);

// The file name of the program called `name`: on Windows with ".exe".
std::string ProgramFileName(std::string_view name);

// The program `name` names: a name with a separator is a path (relative to the current folder),
// a bare name is looked up in the folders of PATH in their order, as a shell does.
std::optional<std::filesystem::path> FindProgram(std::string_view name);

} // namespace platform

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Upgrading an installed Tagcraft Suite: the located executable is replaced by the data file
// tcs.dat that ships beside this program, so that the executable is then version 4.27.

#include "platform/Result.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tcspatch {

inline constexpr std::string_view DataFileName = "tcs.dat";

// The length of "TCS_v4.27.exe", the executable the window asks for.
inline constexpr size_t ExecutableNameLength = 13;

// The Open dialog has room for a path of this many characters.
inline constexpr size_t PathRoom = 255;

// The located path without its last 13 characters: the TCS folder with its trailing separator
// when the file is TCS_v4.27.exe. A path of 13 characters or fewer leaves nothing.
std::u16string FolderOfExecutable(std::u16string_view path);

// What the Open dialog hands back, cut at its first NUL; nothing when it is empty or does not
// fit the dialog's room.
std::optional<std::u16string> LocatedPath(std::u16string_view returned);

// Where the Open dialog starts, with its file-name box preset to "*.exe": the folder named by
// the WinDir variable, or `home` where that is unset or empty.
std::filesystem::path OpenDialogStart(const char* winDir, const std::filesystem::path& home);

// tcs.dat in the folder of this program.
std::filesystem::path DataFilePath(const std::filesystem::path& programFolder);

// Replaces the installed executable `target` by the bytes of `dataFile`. The installed program
// is never lost: it must exist, be writable and not be running, the new bytes are written to a
// temporary file beside it and take its place (with its permissions) only when complete. A
// failure names the file and the reason, and leaves `target` as it was.
platform::Status UpgradeExecutable(const std::filesystem::path& dataFile,
                                   const std::filesystem::path& target);

// The upgraded program as it is started: by its full path, so that a path typed relative to the
// current folder still names the file that was upgraded, whatever folder it is started in.
std::filesystem::path ProgramToStart(const std::filesystem::path& executable);

// The folder the upgraded program is started in: its own.
std::filesystem::path ProgramFolder(const std::filesystem::path& executable);

} // namespace tcspatch

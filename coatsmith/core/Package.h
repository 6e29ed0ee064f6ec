// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The skin's package: filelist.txt in the baseq3 folder names the skin's files, and the package
// tool packs them into skin_<skin>.PK3 there.

#include "coatsmith/core/State.h"
#include "platform/File.h"
#include "platform/Result.h"

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

namespace coatsmith {

inline constexpr std::string_view FileListName = "filelist.txt";

// Whether wzflag reads as the number 1, as a number is read from the start of a text.
bool ReadsAsOne(std::string_view wzflag);

// The list's lines, relative to the baseq3 folder with backslashes: the chosen images, the skin
// files, the read-me when one was made, and the icon as "icon_<skin>.*".
std::vector<std::string> FileListLines(const SharedState& state, bool withReadme);

// Writes filelist.txt into the baseq3 folder.
platform::Status WriteFileList(const SharedState& state, bool withReadme);

// How long a package waits for another coatsmith's package in the same folder.
inline constexpr std::chrono::milliseconds PackagePatience{3000};

// The baseq3 folder for one package at a time: held from the writing of filelist.txt until the
// tool has ended, so that a second coatsmith never writes its list under the first one's tool.
// Waits up to `patience` for another holder, then says that the folder is in use.
platform::Result<platform::FolderLock> LockPackageFolder(const SharedState& state,
                                                         std::chrono::milliseconds patience);

struct ToolCommand {
    std::string program;
    std::vector<std::string> arguments; // each one argument, so a blank splits nothing
    std::string folder;                 // the tool's working folder
};

// The skin's package: skin_<skin>.PK3.
std::string PackageName(std::string_view skinname);

// wzzip in wzdir, "-rP", "skin_<skin>.PK3", "@filelist.txt", run in the baseq3 folder.
ToolCommand PackageCommand(const SharedState& state);

} // namespace coatsmith

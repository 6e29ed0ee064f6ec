// SPDX-License-Identifier: GPL-3.0-or-later
#include "coatsmith/core/Package.h"

#include "coatsmith/core/SkinFiles.h"
#include "game/Game.h"
#include "platform/AtomicFile.h"
#include "platform/Paths.h"
#include "platform/Programs.h"
#include "platform/TextLines.h"

#include <algorithm>
#include <charconv>

namespace coatsmith {

namespace {

// Prepares what the package tool works from: a list of the skin's files, written into the baseq3
// folder, and the command that makes the tool read it. The list's names are relative to q3dir, so
// the command runs in that folder too. The caller takes the folder lock first, writes the list,
// runs the command and keeps the lock until the tool has ended; the functions here do not check
// that order.
constexpr std::string_view ToolName = "wzzip";

} // namespace

// Text after the number is ignored, so " 1", "1.0" and "1 yes" give true. "10" gives false, as do
// "+1" and an empty text, which from_chars cannot read.
bool ReadsAsOne(std::string_view wzflag) {
    while (!wzflag.empty() && (wzflag.front() == ' ' || wzflag.front() == '\t'))
        wzflag.remove_prefix(1);
    double value = 0;
    const auto [end, error] = std::from_chars(wzflag.data(), wzflag.data() + wzflag.size(), value);
    return error == std::errc() && value == 1;
}

std::vector<std::string> FileListLines(const SharedState& state, bool withReadme) {
    std::string model = state.modelname;
    std::replace(model.begin(), model.end(), '/', '\\');
    const std::string folder = std::string(game::ModelsFolder) + "\\" +
                               std::string(game::PlayersFolder) + "\\" + model + "\\";
    std::vector<std::string> lines;
    // Only FreeImageCode marks a slot as free here, so a slot with an empty code would add a line
    // too: the tables have to be loaded first.
    for (size_t slot = 0; slot < TableSize; ++slot)
        if (state.imagecodes[slot] != FreeImageCode)
            lines.push_back(folder + state.imagefiles[slot]);
    for (size_t slot = 0; slot < TableSize; ++slot)
        if (!state.filecodes[slot].empty()) lines.push_back(folder + SkinFileName(state, slot));
    if (withReadme) lines.push_back(folder + "readme_" + state.skinname + ".txt");
    lines.push_back(folder + std::string(game::IconPrefix) + state.skinname + ".*");
    return lines;
}

platform::Status WriteFileList(const SharedState& state, bool withReadme) {
    return platform::WriteFileAtomically(
        platform::PathFromText(platform::JoinPath(state.q3dir, FileListName)),
        platform::JoinLinesCrLf(FileListLines(state, withReadme)));
}

platform::Result<platform::FolderLock> LockPackageFolder(const SharedState& state,
                                                         std::chrono::milliseconds patience) {
    platform::Io<platform::FolderLock> lock =
        platform::FolderLock::Acquire(platform::PathFromText(state.q3dir), patience);
    if (lock) return std::move(lock.value);
    // This error means that the folder was still held when the patience ran out. It has its own
    // message because trying again can help.
    if (lock.error == std::errc::operation_would_block)
        return platform::Failure{"Another coatsmith is making a package in " + state.q3dir +
                                 ": try again when it is done"};
    return platform::CannotOpen(state.q3dir, lock.error);
}

std::string PackageName(std::string_view skinname) {
    return "skin_" + std::string(skinname) + ".PK3";
}

ToolCommand PackageCommand(const SharedState& state) {
    return {platform::JoinPath(state.wzdir, platform::ProgramFileName(ToolName)),
            {"-rP", PackageName(state.skinname), "@" + std::string(FileListName)},
            state.q3dir};
}

} // namespace coatsmith

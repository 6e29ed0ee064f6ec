// SPDX-License-Identifier: GPL-3.0-or-later
#include "tcspatch/core/Upgrade.h"

#include "platform/AtomicFile.h"
#include "platform/File.h"
#include "platform/Paths.h"

namespace fs = std::filesystem;

namespace tcspatch {

namespace {

platform::Failure CannotOpen(const fs::path& path, const std::string& reason) {
    return {platform::CannotOpen(path.string(), {}).message + ": " + reason};
}

platform::Result<std::string> ReadDataFile(const fs::path& path) {
    platform::Result<std::string> bytes = platform::ReadWholeFile(path);
    // An empty data file is a broken download; it would leave no program at all.
    if (bytes && bytes->empty()) return CannotOpen(path, "the file is empty");
    return bytes;
}

// The target must be the installed program and replaceable: an existing program file, not
// read-only, that this process may write (which also fails while the program runs).
platform::Status CheckReplaceable(const fs::path& target) {
    platform::Io<platform::FileStamp> stamp = platform::StampOf(target);
    if (!stamp) return platform::CannotOpen(target.string(), stamp.error);
    if (stamp.value.folder) return CannotOpen(target, "not a program file");
    if (stamp.value.ReadOnly()) return CannotOpen(target, "the file is read-only");
    platform::Io<platform::File> file = platform::File::Open(target, platform::OpenMode::Write);
    if (!file) return platform::CannotOpen(target.string(), file.error);
    return {};
}

} // namespace

std::u16string FolderOfExecutable(std::u16string_view path) {
    if (path.size() <= ExecutableNameLength) return {};
    return std::u16string(path.substr(0, path.size() - ExecutableNameLength));
}

std::optional<std::u16string> LocatedPath(std::u16string_view returned) {
    std::u16string_view path = returned.substr(0, returned.find(u'\0'));
    if (path.empty() || path.size() > PathRoom) return std::nullopt;
    return std::u16string(path);
}

fs::path OpenDialogStart(const char* winDir, const fs::path& home) {
    fs::path folder = winDir && *winDir ? platform::PathFromText(winDir) : home;
    return platform::PathFromText(platform::JoinPath(platform::TextOf(folder), "*.exe"));
}

fs::path DataFilePath(const fs::path& programFolder) {
    return platform::PathFromText(
        platform::JoinPath(platform::TextOf(programFolder), DataFileName));
}

platform::Status UpgradeExecutable(const fs::path& dataFile, const fs::path& target) {
    platform::Result<std::string> data = ReadDataFile(dataFile);
    if (!data) return platform::Failure{data.error()};

    // Through a link, the installed file itself is upgraded, not the link.
    if (platform::Status replaceable = CheckReplaceable(target); !replaceable) return replaceable;
    return platform::WriteFileAtomically(target, *data);
}

fs::path ProgramToStart(const fs::path& executable) {
    std::error_code noCurrentFolder;
    fs::path full = fs::absolute(executable, noCurrentFolder);
    return noCurrentFolder ? executable : full;
}

fs::path ProgramFolder(const fs::path& executable) {
    fs::path folder = ProgramToStart(executable).parent_path();
    return folder.empty() ? fs::path(".") : folder;
}

} // namespace tcspatch

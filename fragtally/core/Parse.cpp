// SPDX-License-Identifier: GPL-3.0-or-later
#include "fragtally/core/Parse.h"

#include "fragtally/core/LogReader.h"
#include "game/Game.h"
#include "platform/Paths.h"

#include <optional>

namespace fragtally {

using platform::File;
using platform::Io;
using platform::OpenMode;

std::string LogPath(std::string_view logFolder) {
    std::string path = platform::JoinPath(logFolder, game::ConsoleLog);
    const std::filesystem::path found = platform::FindPathIgnoringCase(path);
    return found != path && platform::StampOf(found) ? found.string() : path;
}

std::string NumberedName(std::string_view logPath, int number) {
    std::string digits = std::to_string(number % 1000);
    digits.insert(0, 3 - digits.size(), '0');
    return std::string(logPath.substr(0, logPath.size() - 4)) + digits + ".log";
}

platform::Result<std::string>
ArchiveLog(const std::string& logPath,
           const std::function<platform::Status(const std::string&)>& beforeRename) {
    for (int number = 0; number <= 999; ++number) {
        std::string name = NumberedName(logPath, number);
        if (platform::StampOf(name)) continue; // taken
        if (beforeRename) {
            if (platform::Status ready = beforeRename(name); !ready)
                return platform::Failure{ready.error()};
        }
        std::error_code error = platform::RenameNoReplace(logPath, name);
        if (!error) {
            (void)platform::SyncFolder(std::filesystem::path(logPath).parent_path());
            return name;
        }
        if (error == std::errc::file_exists) continue; // taken meanwhile
        return platform::Failure{
            platform::WithReason("Cannot rename file " + logPath + " to " + name, error)};
    }
    return platform::Failure{"Cannot rename file " + logPath + ": " + NumberedName(logPath, 0) +
                             " to " + NumberedName(logPath, 999) + " are all taken"};
}

namespace {

ParseResult Failed(std::string message) {
    return {ParseOutcome::Failed, std::move(message), {}, 0};
}

// A log that the game may still write to is left to the game: the lines it writes after the
// pass would go into the archive, which is never read again.
ParseResult StillWritten(const std::string& path) {
    return Failed(path + " is held by another program, most likely the game that writes it: "
                         "leave the game first, then parse the log.");
}

// Only a file is read: opening a named pipe waits for a writer and a device may never end, both
// while the data folder is held. Nothing for a file (or a folder, told on opening it).
std::optional<std::string_view> NotAFile(const std::string& path) {
    std::error_code error;
    switch (std::filesystem::status(path, error).type()) {
    case std::filesystem::file_type::regular:
    case std::filesystem::file_type::directory:
    case std::filesystem::file_type::not_found:
    case std::filesystem::file_type::none:
        return std::nullopt;
    case std::filesystem::file_type::fifo:
        return "a named pipe";
    case std::filesystem::file_type::character:
        return "a character device";
    case std::filesystem::file_type::block:
        return "a block device";
    case std::filesystem::file_type::socket:
        return "a socket";
    default:
        return "not a file";
    }
}

bool HeldOpenForWriting(const File& log) {
    Io<bool> held = log.HeldOpenForWriting();
    return held && held.value; // where nobody can tell, the log is taken to be free
}

} // namespace

ParseResult ParseLog(std::string_view logFolder, LogSink& sink, const ParseProgress& progress) {
    const std::string path = LogPath(logFolder);
    Io<platform::FileStamp> found = platform::StampOf(path);
    if (found.error == std::errc::no_such_file_or_directory ||
        found.error == std::errc::not_a_directory)
        return {ParseOutcome::NoLogFile, {}, {}, 0};
    if (!found) return Failed(platform::CannotOpen(path, found.error).message);
    if (found.value.folder)
        return Failed(
            platform::CannotOpen(path, std::make_error_code(std::errc::is_a_directory)).message);
    if (std::optional<std::string_view> kind = NotAFile(path))
        return Failed("Cannot open file " + path + ": it is " + std::string(*kind) +
                      ", not a log file: only a file the game wrote is read");

    Io<File> log = File::Open(path, OpenMode::Read);
    if (!log) return Failed(platform::CannotOpen(path, log.error).message);
    Io<platform::FileStamp> stamp = log.value.Stamp();
    if (!stamp) return Failed(platform::CannotOpen(path, stamp.error).message);
    if (HeldOpenForWriting(log.value)) return StillWritten(path);

    const LogRead read = ReadLog(log.value, stamp.value.size, sink, progress);
    if (read.error) return Failed(platform::CannotOpen(path, read.error).message);
    if (!read.refused.empty()) return Failed(read.refused);
    if (platform::Status ended = sink.OnLogEnd(); !ended) return Failed(ended.error());

    // Nothing may have been written to the log while it was read, nor be about to be.
    Io<platform::FileStamp> now = log.value.Stamp();
    if (!now) return Failed(platform::CannotOpen(path, now.error).message);
    if (now.value.size != stamp.value.size || HeldOpenForWriting(log.value))
        return StillWritten(path);

    auto archived = ArchiveLog(
        path, [&](const std::string& name) { return sink.OnArchiving(stamp.value, path, name); });
    if (!archived) return Failed(archived.error());
    return {ParseOutcome::Read, {}, *archived, 0};
}

} // namespace fragtally

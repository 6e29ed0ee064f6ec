// SPDX-License-Identifier: GPL-3.0-or-later
#include "fragtally/core/Parse.h"

#include "fragtally/core/LogReader.h"
#include "game/Game.h"
#include "platform/Ascii.h"
#include "platform/Paths.h"

#include <optional>

namespace fragtally {

using platform::File;
using platform::Io;
using platform::OpenMode;

// The spelling found on disk is used only if it differs from the plain path and can be stamped.
// Otherwise the plain path is returned, even where no log exists, and OpenLog then reports
// NoLogFile for it.
std::string LogPath(std::string_view logFolder) {
    std::string path = platform::JoinPath(logFolder, game::ConsoleLog);
    const std::filesystem::path found =
        platform::FindPathIgnoringCase(platform::PathFromText(path));
    return found != platform::PathFromText(path) && platform::StampOf(found)
               ? platform::TextOf(found)
               : path;
}

std::string NumberedName(std::string_view logPath, int number) {
    // Padded to three digits: 7 becomes "007", and 1000 would wrap round to "000". `number` must
    // not be negative, for the sign would take up a digit's place; ArchiveLog passes 0 to 999.
    std::string digits = std::to_string(number % 1000);
    digits.insert(0, 3 - digits.size(), '0');
    // The ending matches in any letter case but is written back in lower case: QConsole.LOG with 7
    // gives QConsole007.log.
    if (logPath.size() >= 4 &&
        platform::EqualIgnoringAsciiCase(logPath.substr(logPath.size() - 4), ".log"))
        return std::string(logPath.substr(0, logPath.size() - 4)) + digits + ".log";
    // Here server.txt with 7 gives server007.txt, and a name without an extension, such as server,
    // gives server007.
    const std::filesystem::path path = platform::PathFromText(logPath);
    const std::string extension = path.extension().string();
    return std::string(logPath.substr(0, logPath.size() - extension.size())) + digits + extension;
}

platform::Result<ArchivedLog>
ArchiveLog(const std::string& logPath,
           const std::function<platform::Status(const std::string&)>& beforeRename) {
    for (int number = 0; number <= 999; ++number) {
        std::string name = NumberedName(logPath, number);
        // This look only skips names known to be taken, before `beforeRename` is troubled with
        // them. What keeps an existing file from being replaced is RenameNoReplace below.
        if (platform::StampOf(platform::PathFromText(name))) continue; // taken
        // Runs before the rename, so a failure here leaves the log under its old name. It can run
        // more than once in a call, since a name may be taken between this step and the rename;
        // the callback must let a later name supersede an earlier one.
        if (beforeRename) {
            if (platform::Status ready = beforeRename(name); !ready)
                return platform::Failure{ready.error()};
        }
        const std::string failure = "Cannot rename file " + logPath + " to " + name;
        std::error_code error = platform::RenameNoReplace(platform::PathFromText(logPath),
                                                          platform::PathFromText(name));
        if (error == std::errc::file_exists) continue; // taken meanwhile
        if (error) return platform::Failure{platform::WithReason(failure, error)};
        ArchivedLog archived{std::move(name), {}};
        // The log has already moved by now, so a failed flush is handed back beside the new name
        // and not as a Failure, which would tell the caller that the log is where it was.
        if (std::error_code flushed =
                platform::SyncFolder(platform::PathFromText(logPath).parent_path()))
            archived.unsettled = platform::WithReason(failure, flushed);
        return archived;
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
    // With `error` passed, status does not throw; a path it cannot examine comes back as `none`
    // and is left for the open to report. Links are followed, so a link to a named pipe counts as
    // a pipe.
    switch (std::filesystem::status(platform::PathFromText(path), error).type()) {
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
    return ParseLogAt(LogPath(logFolder), sink, progress);
}

OpenedLog OpenLog(const std::string& path) {
    OpenedLog opened;
    Io<platform::FileStamp> found = platform::StampOf(platform::PathFromText(path));
    // The second error arises when a part of the path above the log is a plain file; there can be
    // no log there either.
    if (found.error == std::errc::no_such_file_or_directory ||
        found.error == std::errc::not_a_directory) {
        opened.result.outcome = ParseOutcome::NoLogFile;
        return opened;
    }
    if (!found) {
        opened.result = Failed(platform::CannotOpen(path, found.error).message);
    } else if (found.value.folder) {
        opened.result = Failed(
            platform::CannotOpen(path, std::make_error_code(std::errc::is_a_directory)).message);
    } else if (std::optional<std::string_view> kind = NotAFile(path)) {
        opened.result = Failed("Cannot open file " + path + ": it is " + std::string(*kind) +
                               ", not a log file: only a file the game wrote is read");
    }
    // The outcome starts as Read, so anything else here means that one of the checks above has
    // refused the path. They must all come before the open, which could block on a pipe.
    if (opened.result.outcome != ParseOutcome::Read) return opened;

    Io<File> log = File::Open(platform::PathFromText(path), OpenMode::Read);
    Io<platform::FileStamp> stamp;
    // Taken from the open file and not from the path, so it describes the very file that will be
    // read even if the path has been given to another one since the first look.
    if (log) stamp = log.value.Stamp();
    if (const std::error_code error = log.error ? log.error : stamp.error) {
        opened.result = Failed(platform::CannotOpen(path, error).message);
        return opened;
    }
    opened.file = std::move(log.value);
    opened.stamp = stamp.value;
    return opened;
}

ParseResult ParseLogAt(const std::string& path, LogSink& sink, const ParseProgress& progress) {
    OpenedLog log = OpenLog(path);
    if (log.result.outcome != ParseOutcome::Read) return log.result;
    if (HeldOpenForWriting(log.file)) return StillWritten(path);

    // Reading is bounded by the size stamped at opening. Bytes added later are not read; the size
    // comparison below notices them and keeps the log from being archived.
    const LogRead read = ReadLog(log.file, log.stamp.size, sink, progress);
    if (read.error) return Failed(platform::CannotOpen(path, read.error).message);
    if (!read.refused.empty()) return Failed(read.refused);
    // Must succeed before the rename. PassTally flushes the pass here, so the games are written
    // out before the log leaves its old name.
    if (platform::Status ended = sink.OnLogEnd(); !ended) return Failed(ended.error());

    // Nothing may have been written to the log while it was read, nor be about to be.
    Io<platform::FileStamp> now = log.file.Stamp();
    if (!now) return Failed(platform::CannotOpen(path, now.error).message);
    // The two tests cover different cases. A log that grew from 5000 to 5200 bytes shows a writer
    // that may have closed it again, while the second test finds one that has it open but has
    // written nothing yet.
    if (now.value.size != log.stamp.size || HeldOpenForWriting(log.file)) return StillWritten(path);

    // The sink hears of each name just before it is tried, with the stamp of the log that was
    // read, and can still stop the archiving by returning a failure.
    auto archived = ArchiveLog(
        path, [&](const std::string& name) { return sink.OnArchiving(log.stamp, path, name); });
    if (!archived) return Failed(archived.error());
    // The outcome stays Read even when the flush failed, with the reason as the message.
    // ParseConsoleAndStore relies on this: it commits the games first and only then turns a
    // message that is not empty into Failed. The count of 0 is filled in there too.
    return {ParseOutcome::Read, archived->unsettled, archived->name, 0};
}

} // namespace fragtally

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reading the game's console log: cutting it into games, recognising the obituary and capture
// lines in them (Classify.h), handing what they count to a sink in log order, and giving the log
// its numbered name once it has been read.

#include "fragtally/core/LogSink.h"
#include "platform/Result.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace fragtally {

enum class ParseOutcome {
    Read,         // the log was read and archived
    NoLogFile,    // no qconsole.log in the folder: nothing happened
    Failed,       // the log could not be opened, read or archived, or a game could not be stored;
                  // `message` says why and the log is where it was
    Busy,         // another copy of the program holds the data folder: nothing happened
    Damaged,      // games.dat is damaged: nothing was stored and the log is where it was
    TotalsFailed, // the games were stored and the log archived, but totals.dat was not
                  // rebuilt: `message` says both
};

struct ParseResult {
    ParseOutcome outcome = ParseOutcome::Read;
    // For all but Read and NoLogFile, ready to show; for Read, what went wrong once the log had
    // its new name (the folder would not flush the rename), which the pass reports after it has
    // stored the games, since they are in the archive now.
    std::string message;
    std::string archivedAs;       // for Read and TotalsFailed, a console log's new name
    std::int32_t gamesStored = 0; // set by ParseLogCommand
    // A server's log (ParseLogCommand.h), which is not archived: the games in it that were
    // stored before (from it, a copy of it or its server's other log), and how far it was read
    // of how much it held.
    bool server = false;
    std::int32_t gamesKnown = 0;
    std::uint64_t readTo = 0, size = 0;
};

// Told with "No log file": how to have the game write one.
inline constexpr std::string_view NoLogFileHint =
    "The game writes qconsole.log only while its logfile setting is on: put seta logfile \"1\" "
    "in its configuration, or start it with +set logfile 1. It writes the log into the folder "
    "it keeps its files in (~/.q3a/baseq3 on Linux).";

// The log's path: the folder and "qconsole.log", found whatever the letter case of its name
// (QConsole.log, copied from Windows), as the game's other files are.
std::string LogPath(std::string_view logFolder);

// The log's path with its last four characters (".log") replaced by the three digits of `number`
// and ".log": qconsole.log, 7 -> qconsole007.log. A log named otherwise takes the digits before
// its extension, or at its end.
std::string NumberedName(std::string_view logPath, int number);

// The log's new name, and the failure of the folder's flush after the rename where there was
// one: the log has its new name then, but it may not last a crash.
struct ArchivedLog {
    std::string name;
    std::string unsettled;
};

// Gives the log the lowest free numbered name, calling `beforeRename` with each name it is about
// to take. Never replaces an existing file: when all 1000 numbers are taken, or the rename is
// refused, the log stays where it is and the failure says why.
platform::Result<ArchivedLog>
ArchiveLog(const std::string& logPath,
           const std::function<platform::Status(const std::string&)>& beforeRename = {});

// The log at `path` opened to be read: `result` is Read where it was, NoLogFile where there is
// none, else Failed and why (a folder; a named pipe or a device, which is never opened, since
// opening one can wait for ever; a file that cannot be opened).
struct OpenedLog {
    ParseResult result;
    platform::File file;
    platform::FileStamp stamp;
};
OpenedLog OpenLog(const std::string& path);

// One pass over the log of `logFolder`. The log is read whole, the sink makes its results
// durable (OnLogEnd), and only then is the log archived under its numbered name, so that its
// games are never counted twice nor lost. A log that another program still holds open for
// writing (the game, while it runs) is not read: what the game writes afterwards would be lost
// in the archive. When the pass fails the log stays where it is; the events already handed to
// the sink are the caller's to take back (ParseLogCommand does that for games.dat). The sink is
// called in log order, one call at a time, on the worker threads that read the log; `progress` on
// the calling thread, which waits meanwhile.
ParseResult ParseLog(std::string_view logFolder, LogSink& sink, const ParseProgress& progress = {});
// The same for the console log at `logPath`.
ParseResult ParseLogAt(const std::string& logPath, LogSink& sink,
                       const ParseProgress& progress = {});

} // namespace fragtally

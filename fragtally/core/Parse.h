// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reading the game's console log: cutting it into games, recognising the obituary and capture
// lines in them (Classify.h), handing what they count to a sink in log order, and giving the log
// its numbered name once it has been read.

#include "fragtally/core/Classify.h"
#include "fragtally/core/Sections.h"
#include "platform/File.h"
#include "platform/Result.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace fragtally {

// The games that lie whole in one chunk of the log (most games of a log of quick rounds), finished
// by the worker thread that counted the chunk, as the sink would finish them at their ends, and
// handed to the sink on its own thread in their place in the log. A batch serves one chunk at a
// time.
class GameBatch {
public:
    virtual ~GameBatch() = default;
    // On a worker thread: Clear forgets the chunk before; Finish finishes a whole game, given as
    // its one section, which lives only for the call.
    virtual void Clear() = 0;
    virtual void Finish(const GameSection& game) = 0;
    // On the sink's thread, where the games' ends come in the log. A failure stops the pass as a
    // game that could not be stored does.
    virtual platform::Status Hand() = 0;
};

// Receives what a pass finds, in the order of the log. The kill, capture and suicide lines come
// counted ahead, a stretch of a game at a time: a game is one or more sections, then OnGameEnd;
// or, for a sink that makes batches, a chunk's whole games come as its batch.
class LogSink {
public:
    virtual ~LogSink() = default;
    // A batch for the whole games of a chunk; none (the default) has every game come as sections.
    virtual std::unique_ptr<GameBatch> MakeBatch() { return nullptr; }
    // The section and the names in it live only for the call.
    virtual void OnSection(const GameSection& section) = 0;
    // A failure (the game could not be stored) stops the pass: ParseLog leaves the log in place
    // and returns Failed with the failure's message.
    virtual platform::Status OnGameEnd() = 0;
    // After the last game: a sink that keeps its results makes them durable here. A failure
    // fails the pass like a game that could not be stored.
    virtual platform::Status OnLogEnd() { return {}; }
    // Just before the log `log` is renamed to `archivedAs` (again with the next free name, should
    // that one be taken meanwhile). A failure leaves the log in place and fails the pass.
    virtual platform::Status OnArchiving(const platform::FileStamp& log,
                                         const std::string& archivedAs) {
        (void)log;
        (void)archivedAs;
        return {};
    }
};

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
    std::string message;          // for all but Read and NoLogFile, ready to show
    std::string archivedAs;       // for Read and TotalsFailed, the log's new name
    std::int32_t gamesStored = 0; // set by ParseLogCommand
};

// Called now and then while the log is read, with the bytes read so far and the file's size.
using ParseProgress = std::function<void(std::uint64_t done, std::uint64_t total)>;

// Told with "No log file": how to have the game write one.
inline constexpr std::string_view NoLogFileHint =
    "The game writes qconsole.log only while its logfile setting is on: put seta logfile \"1\" "
    "in its configuration, or start it with +set logfile 1. It writes the log into the folder "
    "it keeps its files in (~/.q3a/baseq3 on Linux).";

// The log's path: the folder and "qconsole.log", found whatever the letter case of its name
// (QConsole.log, copied from Windows), as the game's other files are.
std::string LogPath(std::string_view logFolder);

// The log's path with its last four characters (".log") replaced by the three digits of `number`
// and ".log": qconsole.log, 7 -> qconsole007.log.
std::string NumberedName(std::string_view logPath, int number);

// Gives the log the lowest free numbered name, calling `beforeRename` with each name it is about
// to take. Never replaces an existing file: when all 1000 numbers are taken, or the rename is
// refused, the log stays where it is and the failure says why.
platform::Result<std::string>
ArchiveLog(const std::string& logPath,
           const std::function<platform::Status(const std::string&)>& beforeRename = {});

// One pass over the log of `logFolder`. The log is read whole, the sink makes its results
// durable (OnLogEnd), and only then is the log archived under its numbered name, so that its
// games are never counted twice nor lost. A log that another program still holds open for
// writing (the game, while it runs) is not read: what the game writes afterwards would be lost
// in the archive. When the pass fails the log stays where it is; the events already handed to
// the sink are the caller's to take back (ParseLogCommand does that for games.dat). The sink and
// `progress` are called on the calling thread only, in log order; other threads only read and
// scan the next block meanwhile.
ParseResult ParseLog(std::string_view logFolder, LogSink& sink, const ParseProgress& progress = {});

} // namespace fragtally

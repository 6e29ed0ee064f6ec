// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a pass over the log hands its findings to: a sink that takes them in log order, the
// batches in which worker threads finish whole games for it, and the progress of the reading.

#include "fragtally/core/Sections.h"
#include "platform/File.h"
#include "platform/Result.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace fragtally {

// The games that lie whole in one chunk of the log (most games of a log of quick rounds), finished
// by the worker thread that counted the chunk, as the sink would finish them at their ends, and
// handed to the sink among its other calls, in their place in the log. A batch serves one chunk
// at a time.
class GameBatch {
public:
    virtual ~GameBatch() = default;
    // On a worker thread: Clear forgets the chunk before; Finish finishes a whole game, given as
    // its one section, which lives only for the call.
    virtual void Clear() = 0;
    virtual void Finish(const GameSection& game) = 0;
    // Among the sink's calls, where the games' ends come in the log. A failure stops the pass as a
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
    // Just before the log `log` at `logPath` is renamed to `archivedAs` (again with the next
    // free name, should that one be taken meanwhile). A failure leaves the log in place and
    // fails the pass.
    virtual platform::Status OnArchiving(const platform::FileStamp& log, const std::string& logPath,
                                         const std::string& archivedAs) {
        (void)log;
        (void)logPath;
        (void)archivedAs;
        return {};
    }
};

// Called now and then while the log is read, with the bytes read so far and the file's size.
using ParseProgress = std::function<void(std::uint64_t done, std::uint64_t total)>;

} // namespace fragtally

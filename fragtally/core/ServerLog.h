// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A server's log, read as it grows: from where the last pass stopped up to its last whole line.
// A game runs from its InitGame line to its ShutdownGame line, or to the next InitGame line where
// the server stopped without one; every game that ended is handed on with its identity, and a
// game still under way is left for the next pass, which begins at its InitGame line.

#include "fragtally/core/ChunkReader.h"
#include "fragtally/core/GameIdentity.h"
#include "fragtally/core/Sections.h"
#include "platform/File.h"
#include "platform/Result.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <system_error>

namespace fragtally {

// The games that begin and end in one chunk of the log (most games of a server's log), finished
// by the worker thread that counted the chunk, as the sink would finish them, and handed to the
// sink among its other calls, in their place in the log. A batch serves one chunk at a time.
class ServerBatch {
public:
    virtual ~ServerBatch() = default;
    // On a worker thread: Clear forgets the chunk before; Finish finishes the chunk's next whole
    // game (one without players too), given as its one section, which lives only for the call.
    virtual void Clear() = 0;
    virtual void Finish(const GameSection& game) = 0;
    // Among the sink's calls: the identities of the games Finish was given, in their order. A
    // failure ends the reading.
    virtual platform::Status Hand(std::span<const GameIdentity> identities) = 0;
};

class ServerSink {
public:
    virtual ~ServerSink() = default;
    // A batch for the whole games of a chunk; none (the default) has every game come to
    // OnServerGame.
    virtual std::unique_ptr<ServerBatch> MakeBatch() { return nullptr; }
    // A game that ended with at least one player, as one section of the whole game (as a
    // batch's games come), and its identity; both live only for the call. A failure ends the
    // reading.
    virtual platform::Status OnServerGame(const GameIdentity& identity,
                                          const GameSection& game) = 0;
};

struct ServerRead {
    std::error_code error; // a read of the log that failed
    std::string refused;   // the failure of a game the sink refused
    // Where the next pass begins: the first byte of the game still under way, or else the end
    // of the last whole line read.
    std::uint64_t resumeAt = 0;
};

enum class LogKind {
    Console,
    Server,
    Undecided, // no line tells yet: a log that holds no game
};

// Which kind of log `log` is, by its first line that tells: a console log's start of a game
// ("finished R_Init") or a server's InitGame line.
platform::Io<LogKind> KindOfLog(const platform::File& log, std::uint64_t size);

// Reads the log from byte `from` (a line's start where no game is under way) up to the last line
// end before byte `size`, and hands its ended games to `sink`, in log order, one call at a time.
// Worker threads count the lines and hand them over, as for a console log.
ServerRead ReadServerLog(const platform::File& log, std::uint64_t from, std::uint64_t size,
                         ServerSink& sink, const ParseProgress& progress = {});

} // namespace fragtally

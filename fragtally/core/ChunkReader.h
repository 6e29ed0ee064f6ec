// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reading a stretch of a log in chunks on worker threads: each worker reads a chunk of its own
// and counts its lines, and what they counted is handed over one chunk after the other, in the
// order of the file, by the worker that finds the next chunk done. Both kinds of log, a player's
// console log and a server's, are read so; what a chunk's lines count is the reader's to say.

#include "fragtally/core/LogSink.h"
#include "platform/File.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <system_error>

namespace fragtally {

// What the lines of a chunk count, and what is done with it in the order of the file.
class ChunkWork {
public:
    // What one worker made of one chunk; kept, with its memory, from chunk to chunk.
    class Counted {
    public:
        virtual ~Counted() = default;
    };

    virtual ~ChunkWork() = default;
    virtual std::unique_ptr<Counted> MakeCounted() = 0;
    // On a worker thread: the lines of text[from, to), which begins at a line's start and ends at
    // a line's end (or the stretch's), text[0] being byte `offset` of the file; an empty range
    // for a chunk in which no line begins. Forgets what the chunk before counted. The text is
    // read over once this returns: what the counts keep of it they copy.
    virtual void Count(Counted& counted, std::string_view text, std::size_t from, std::size_t to,
                       std::uint64_t offset) = 0;
    // Chunk after chunk in file order, one call at a time (on a worker thread, each call seeing
    // all that the calls before it did); false ends the reading.
    virtual bool Hand(Counted& counted) = 0;
};

// A line is held whole up to this length; a longer one (no game writes such a line) is passed
// over whole, so that memory stays bounded whatever the file holds.
inline constexpr std::size_t MaxLine = 1 << 20;

// Reads bytes [from, to) of `log`, `from` being a line's start, and hands what `work` counts in
// them to `work`. A line belongs to the chunk that holds its first byte; the worker of that chunk
// reads on past the chunk's end as far as the line goes, but never past `to`. `progress` runs on
// the calling thread, which waits meanwhile. Returns the error of a read that failed.
std::error_code ReadChunks(const platform::File& log, std::uint64_t from, std::uint64_t to,
                           ChunkWork& work, const ParseProgress& progress);

} // namespace fragtally

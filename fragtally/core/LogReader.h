// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reading one log in chunks on worker threads, and handing what they count to a sink in log
// order.

#include "fragtally/core/LogSink.h"
#include "platform/File.h"

#include <cstdint>
#include <string>
#include <system_error>

namespace fragtally {

struct LogRead {
    std::error_code error; // a read of the log that failed
    std::string refused;   // a game, or the log's end, that the sink refused: its failure
};

// Reads `size` bytes of `log` and hands their sections and game ends to `sink`, and the last
// game's end after them. Worker threads each read a chunk of their own, scan it and count its
// games' lines into sections, a few chunks ahead of the calling thread, which hands the chunks'
// sections to the sink one chunk after the other: the sink and `progress` only ever run on the
// calling thread. A line belongs to the chunk that holds its first byte; the worker of that chunk
// reads on past the chunk's end as far as the line goes. A refused game ends the reading.
LogRead ReadLog(const platform::File& log, std::uint64_t size, LogSink& sink,
                const ParseProgress& progress);

} // namespace fragtally

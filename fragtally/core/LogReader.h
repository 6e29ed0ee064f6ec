// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reading a player's console log in chunks on worker threads (ChunkReader.h), and handing what
// they count to a sink in log order.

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
// game's end after them. The workers count each chunk's games' lines into sections and hand the
// chunks' sections to the sink one chunk after the other, one call at a time; `progress` runs on
// the calling thread. A refused game ends the reading.
LogRead ReadLog(const platform::File& log, std::uint64_t size, LogSink& sink,
                const ParseProgress& progress);

} // namespace fragtally

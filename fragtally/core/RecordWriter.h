// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A pass's records written to games.dat in the order they come, on a thread of their own, and
// synced on another as they are written: the reading of the log goes on meanwhile, the writes do
// not wait for the disk, and the sync that must come before the count finds little left to take.

#include "platform/File.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

namespace fragtally {

class RecordWriter {
public:
    // `file` must outlive this; `written` is called after every write (on the writer's thread).
    RecordWriter(const platform::File& file, std::function<void()> written)
        : file_(file), written_(std::move(written)) {}
    ~RecordWriter() { (void)Finish(); }
    RecordWriter(const RecordWriter&) = delete;
    RecordWriter& operator=(const RecordWriter&) = delete;

    // Writes `bytes` at `offset`, after everything written before, taking them: `bytes` is left
    // empty, with the memory of a buffer written before where there is one. The error of a write
    // or sync that failed already: nothing is written after it (and `bytes` is left as it is).
    std::error_code Write(std::string& bytes, std::uint64_t offset);
    // Waits until every write is done and the threads have ended: the first error of a write, or
    // of a sync (the bytes it was to sync may not be on the disk, whatever a later sync says).
    // The bytes written are synced in part; the caller syncs the rest.
    std::error_code Finish();

private:
    struct Pending {
        std::string bytes;
        std::uint64_t offset = 0;
    };
    // Written but not synced, a sync begins once this many wait (each takes all written until it
    // begins): a sync costs its own few hundred microseconds, and the last one, after the pass,
    // waits for what is left.
    static constexpr std::uint64_t SyncEvery = 1 << 20;
    // Queued at most: a disk slower than the reading holds the pass back rather than fill memory.
    static constexpr std::uint64_t MostQueued = 16 << 20;

    void WriteQueued(); // on the writer's thread
    void SyncWritten(); // on the syncer's

    const platform::File& file_;
    std::function<void()> written_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::thread writer_, syncer_;
    std::deque<Pending> queue_;
    std::vector<std::string> spare_; // buffers written, to be filled again
    std::uint64_t queued_ = 0;       // bytes in the queue
    std::uint64_t unsynced_ = 0;     // bytes written since the last sync began
    bool finish_ = false;
    std::error_code error_;
};

} // namespace fragtally

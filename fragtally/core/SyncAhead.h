// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A file synced on a thread of its own while it is being written, so that the sync that must
// come before the next step finds little left to take: the disk takes a pass's records while the
// log is still being read, not all of them after it.

#include "platform/File.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <system_error>
#include <thread>

namespace fragtally {

class SyncAhead {
public:
    // `file` must outlive this.
    explicit SyncAhead(const platform::File& file) : file_(file) {}
    ~SyncAhead() { (void)Finish(); }
    SyncAhead(const SyncAhead&) = delete;
    SyncAhead& operator=(const SyncAhead&) = delete;

    // `bytes` more were written: once enough wait, the thread syncs them (it begins with the
    // first that many; a short pass never starts it).
    void Written(std::uint64_t bytes);
    // Ends the thread once its sync under way is done. The error of any sync that failed: the
    // bytes it was to sync may not be on the disk, whatever a later sync says.
    std::error_code Finish();

private:
    // Less than this is left for the sync after the pass: a sync costs its own few hundred
    // microseconds, and the last one waits for what is left.
    static constexpr std::uint64_t Enough = 1 << 20;

    void Run();

    const platform::File& file_;
    std::mutex mutex_;
    std::condition_variable more_;
    std::thread thread_;
    std::uint64_t waiting_ = 0; // bytes written since the last sync began
    bool finish_ = false;
    std::error_code error_;
};

} // namespace fragtally

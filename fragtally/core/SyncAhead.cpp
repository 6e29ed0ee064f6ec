// SPDX-License-Identifier: GPL-3.0-or-later
#include "fragtally/core/SyncAhead.h"

namespace fragtally {

// Written counts bytes under the mutex and wakes Run, which syncs whenever 1 MiB or more waits;
// Finish stops and joins that thread, then hands back the first sync error.
void SyncAhead::Written(std::uint64_t bytes) {
    {
        std::lock_guard lock(mutex_);
        waiting_ += bytes;
        if (waiting_ < Enough || finish_) return;
        if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
    }
    more_.notify_one();
}

std::error_code SyncAhead::Finish() {
    {
        std::lock_guard lock(mutex_);
        finish_ = true;
    }
    more_.notify_one();
    if (thread_.joinable()) thread_.join();
    return error_;
}

void SyncAhead::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        more_.wait(lock, [this] { return finish_ || waiting_ >= Enough; });
        if (finish_) return;
        // Reset before the unlocked sync, so bytes reported while it runs count towards the next
        // one.
        waiting_ = 0;
        lock.unlock();
        const std::error_code synced = file_.Sync();
        lock.lock();
        if (synced && !error_) error_ = synced;
    }
}

} // namespace fragtally

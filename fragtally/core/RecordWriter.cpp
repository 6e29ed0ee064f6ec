// SPDX-License-Identifier: GPL-3.0-or-later
#include "fragtally/core/RecordWriter.h"

namespace fragtally {

std::error_code RecordWriter::Write(std::string& bytes, std::uint64_t offset) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return error_ || queued_ < MostQueued; });
    if (error_) return error_;
    if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
    queued_ += bytes.size();
    queue_.push_back({std::move(bytes), offset});
    bytes.clear(); // a string moved from is valid, though of no promised value
    if (!spare_.empty()) {
        bytes.swap(spare_.back());
        spare_.pop_back();
    }
    lock.unlock();
    changed_.notify_all();
    return {};
}

std::error_code RecordWriter::Finish() {
    {
        std::lock_guard lock(mutex_);
        finish_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable()) thread_.join();
    return error_;
}

void RecordWriter::Run() {
    std::uint64_t unsynced = 0;
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [&] { return finish_ || !queue_.empty(); });
        if (queue_.empty() || error_) return; // finished, or nothing more may be written
        Pending pending = std::move(queue_.front());
        queue_.pop_front();
        // Once the pass is done, what is left is written at once and synced by the caller.
        const bool finishing = finish_;
        lock.unlock();
        std::error_code error = file_.WriteAt(pending.bytes, pending.offset);
        if (!error) written_();
        unsynced += pending.bytes.size();
        if (!error && !finishing && unsynced >= SyncEvery) {
            error = file_.Sync();
            unsynced = 0;
        }
        lock.lock();
        queued_ -= pending.bytes.size();
        pending.bytes.clear();
        spare_.push_back(std::move(pending.bytes));
        if (error && !error_) error_ = error;
        changed_.notify_all(); // room in the queue, or an error
    }
}

} // namespace fragtally

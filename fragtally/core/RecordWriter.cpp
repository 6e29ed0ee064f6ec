// SPDX-License-Identifier: GPL-3.0-or-later
#include "fragtally/core/RecordWriter.h"

namespace fragtally {

std::error_code RecordWriter::Write(std::string& bytes, std::uint64_t offset) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return error_ || queued_ < MostQueued; });
    if (error_) return error_;
    if (!writer_.joinable()) writer_ = std::thread([this] { WriteQueued(); });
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
    if (writer_.joinable()) writer_.join();
    if (syncer_.joinable()) syncer_.join();
    return error_;
}

void RecordWriter::WriteQueued() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [&] { return finish_ || !queue_.empty(); });
        if (queue_.empty() || error_) return; // finished, or nothing more may be written
        Pending pending = std::move(queue_.front());
        queue_.pop_front();
        lock.unlock();
        const std::error_code error = file_.WriteAt(pending.bytes, pending.offset);
        if (!error) written_();
        lock.lock();
        queued_ -= pending.bytes.size();
        if (!error) unsynced_ += pending.bytes.size();
        pending.bytes.clear();
        spare_.push_back(std::move(pending.bytes));
        if (error && !error_) error_ = error;
        if (unsynced_ >= SyncEvery && !syncer_.joinable() && !finish_)
            syncer_ = std::thread([this] { SyncWritten(); });
        changed_.notify_all(); // room in the queue, bytes to sync, or an error
    }
}

void RecordWriter::SyncWritten() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [&] { return finish_ || error_ || unsynced_ >= SyncEvery; });
        // Once the pass is done, what is left waits for the caller's sync.
        if (finish_ || error_) return;
        unsynced_ = 0; // the sync takes every byte written so far
        lock.unlock();
        const std::error_code error = file_.Sync();
        lock.lock();
        if (error && !error_) error_ = error;
        changed_.notify_all();
    }
}

} // namespace fragtally

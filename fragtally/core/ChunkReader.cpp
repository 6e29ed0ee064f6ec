// SPDX-License-Identifier: GPL-3.0-or-later
#include "fragtally/core/ChunkReader.h"

#include "platform/Process.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <limits>
#include <mutex>
#include <thread>
#include <vector>

namespace fragtally {

using platform::File;
using platform::Io;

namespace {

constexpr std::size_t NotFound = std::string_view::npos;

// The chunks, the worker threads and the order in which the chunks are handed over. The worker
// that finishes the next chunk to hand hands it, and those after it that are ready: a separate
// thread to take them would be one more than the cores, and wait for one each time it is woken.
// The calling thread only reports the progress and waits for the end.
class ChunkReader {
public:
    ChunkReader(const File& file, std::uint64_t from, std::uint64_t to, ChunkWork& work,
                const ParseProgress& progress)
        : file_(file), from_(from), to_(std::max(from, to)), work_(work), progress_(progress) {}

    ~ChunkReader() { Stop(); }

    std::error_code Run() {
        const std::uint64_t size = to_ - from_;
        // As many workers as the program may use cores; a stretch of a chunk is not worth more.
        const std::size_t workers = size <= ChunkSize ? 1 : platform::UsableCores();
        slots_.resize(std::max<std::size_t>(MinSlots, SlotsPerWorker * workers));
        for (Chunk& slot : slots_)
            slot.counted = work_.MakeCounted();
        for (std::size_t w = 0; w < workers; ++w)
            threads_.emplace_back([this] { Work(); });
        // Every ProgressEvery chunks handed over, in turn (late where this thread was kept from
        // its core meanwhile), then the end.
        std::uint64_t reported = 0; // chunks
        for (;;) {
            std::unique_lock lock(mutex_);
            progressed_.wait(lock, [&] { return ended_ || handed_ >= reported + ProgressEvery; });
            const bool ended = ended_, whole = endedWell_;
            const std::uint64_t handed = handed_;
            lock.unlock();
            for (; reported + ProgressEvery <= handed; reported += ProgressEvery) {
                const std::uint64_t done = (reported + ProgressEvery) * ChunkSize;
                if (progress_ && done < size) progress_(done, size);
            }
            if (!ended) continue;
            if (progress_ && whole) progress_(size, size);
            break;
        }
        Stop();
        return error_;
    }

private:
    static constexpr std::uint64_t ChunkSize = 1 << 20;
    static constexpr std::uint64_t ProgressEvery = (4 << 20) / ChunkSize; // chunks
    // Chunks counted ahead of the hand-over at most: enough for the others to go on while the
    // system keeps a worker from its core for a few milliseconds (a chunk's counts take far less
    // memory than its bytes, which each worker reads into a buffer of its own).
    static constexpr std::size_t SlotsPerWorker = 8;
    static constexpr std::size_t MinSlots = 16;
    // Read with the chunk to find the end of its last line, mostly enough.
    static constexpr std::size_t Margin = 4096;

    struct Chunk {
        std::unique_ptr<ChunkWork::Counted> counted;
        bool last = false; // the stretch ends in this chunk
        std::error_code error;
        bool ready = false;
    };

    void Work() {
        std::vector<char> buffer; // from the byte before the chunk: is the chunk at a line start?
        std::unique_lock lock(mutex_);
        for (;;) {
            free_.wait(lock, [&] { return stop_ || next_ < handed_ + slots_.size(); });
            if (stop_ || next_ > end_) return;
            const std::uint64_t chunk = next_++;
            Chunk& c = slots_[chunk % slots_.size()];
            lock.unlock();
            Read(c, chunk, buffer);
            lock.lock();
            if (c.last || c.error) end_ = std::min(end_, chunk);
            c.ready = true;
            if (chunk == handed_ && !handing_) HandReady(lock);
        }
    }

    // With the lock held: hands over the chunks that are ready from the next one on, one after
    // the other, the lock let go while each is handed. One worker hands at a time; one that
    // finishes the next chunk meanwhile leaves it to the one handing.
    void HandReady(std::unique_lock<std::mutex>& lock) {
        handing_ = true;
        while (!ended_ && slots_[handed_ % slots_.size()].ready) {
            Chunk& c = slots_[handed_ % slots_.size()];
            lock.unlock();
            const bool accepted = !c.error && work_.Hand(*c.counted);
            lock.lock();
            c.ready = false;
            ++handed_;
            if (c.error || !accepted || c.last) {
                ended_ = true;
                endedWell_ = accepted && c.last;
                error_ = c.error;
                stop_ = true;
            }
            if (ended_) {
                free_.notify_all(); // the reading is over
                progressed_.notify_one();
            } else {
                free_.notify_one(); // a slot is free: one worker can go on
                if (handed_ % ProgressEvery == 0) progressed_.notify_one();
            }
        }
        handing_ = false;
    }

    // Up to `size` bytes at `offset`, never past the stretch's end.
    Io<std::size_t> ReadAt(char* into, std::size_t size, std::uint64_t offset) const {
        if (offset >= to_) return {0, {}};
        return file_.ReadAt(
            into, static_cast<std::size_t>(std::min<std::uint64_t>(size, to_ - offset)), offset);
    }

    // Reads chunk number `chunk` and the rest of its last line into `buffer`, and counts its
    // lines.
    void Read(Chunk& c, std::uint64_t chunk, std::vector<char>& buffer) {
        c.error.clear();
        const std::uint64_t start = from_ + chunk * ChunkSize;
        const std::uint64_t bufferStart =
            chunk == 0 ? start : start - 1; // the file offset of buffer[0]
        const std::size_t skip = static_cast<std::size_t>(start - bufferStart);
        const std::size_t regionEnd = skip + ChunkSize; // buffer position of the chunk's end
        buffer.resize(regionEnd + Margin);
        Io<std::size_t> got = ReadAt(buffer.data(), buffer.size(), bufferStart);
        if (!got) {
            c.error = got.error;
            return;
        }
        std::size_t filled = got.value;
        c.last = filled < regionEnd;
        const std::string_view text(buffer.data(), buffer.size());
        auto nothing = [&] { work_.Count(*c.counted, text, skip, skip, bufferStart); };
        const std::string_view head(buffer.data(), std::min(filled, regionEnd));
        // The first line that begins in the chunk.
        std::size_t first = skip;
        if (chunk != 0 && buffer[0] != '\n') {
            const std::size_t at = head.find('\n', skip);
            if (at == NotFound) return nothing(); // inside a line that began before
            first = at + 1;
        }
        if (first >= head.size()) return nothing();
        // The end of the last line that begins in the chunk: read on until a line end, the end of
        // the stretch, or a line too long to hold.
        std::size_t lastBegin = first;
        if (const std::size_t nl = head.substr(first, head.size() - 1 - first).rfind('\n');
            nl != NotFound)
            lastBegin = first + nl + 1;
        std::size_t to = head.size();
        if (!c.last) {
            std::size_t searched = head.size() - 1; // the chunk's last byte may be the line end
            for (;;) {
                const void* nl = std::memchr(buffer.data() + searched, '\n', filled - searched);
                if (nl) {
                    to = static_cast<std::size_t>(static_cast<const char*>(nl) - buffer.data());
                    break;
                }
                to = filled;
                if (filled < buffer.size() || filled - lastBegin > MaxLine) break;
                searched = filled;
                buffer.resize(std::min(buffer.size() * 2, lastBegin + MaxLine + 2));
                got = ReadAt(buffer.data() + filled, buffer.size() - filled, bufferStart + filled);
                if (!got) {
                    c.error = got.error;
                    return;
                }
                filled += got.value;
            }
        }
        work_.Count(*c.counted, std::string_view(buffer.data(), buffer.size()), first, to,
                    bufferStart);
    }

    void Stop() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        free_.notify_all();
        for (std::thread& thread : threads_)
            thread.join();
        threads_.clear();
    }

    const File& file_;
    std::uint64_t from_, to_;
    ChunkWork& work_;
    const ParseProgress& progress_;
    std::vector<Chunk> slots_;
    std::vector<std::thread> threads_;
    std::mutex mutex_;
    std::condition_variable free_, progressed_;
    std::uint64_t next_ = 0;                                        // the next chunk to read
    std::uint64_t end_ = std::numeric_limits<std::uint64_t>::max(); // the last chunk to read
    std::uint64_t handed_ = 0; // chunks handed over: the next one to hand
    bool handing_ = false;     // a worker is handing chunks over
    bool ended_ = false;       // the last chunk was handed, or the reading failed or was refused
    bool endedWell_ = false;   // the last chunk was handed and taken
    std::error_code error_;    // of the read that failed
    bool stop_ = false;
};

} // namespace

std::error_code ReadChunks(const File& log, std::uint64_t from, std::uint64_t to, ChunkWork& work,
                           const ParseProgress& progress) {
    return ChunkReader(log, from, to, work, progress).Run();
}

} // namespace fragtally

// SPDX-License-Identifier: GPL-3.0-or-later
#include "fragtally/core/LogReader.h"

#include "fragtally/core/ChunkSections.h"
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

// ReadLog's chunks, its worker threads and the order in which the sink gets what they counted.
class LogReader {
public:
    LogReader(const File& file, std::uint64_t size, LogSink& sink, const ParseProgress& progress)
        : file_(file), size_(size), sink_(sink), progress_(progress) {}

    ~LogReader() { Stop(); }

    // Reads to the end: the error of a read that failed; a refused game ends it with failure_
    // set.
    std::error_code Run() {
        // As many workers as the program may use cores; a log of a chunk is not worth more.
        const std::size_t workers = size_ <= ChunkSize ? 1 : platform::UsableCores();
        slots_.resize(std::max<std::size_t>(MinSlots, 2 * workers));
        for (Chunk& slot : slots_)
            slot.batch = sink_.MakeBatch();
        for (std::size_t w = 0; w < workers; ++w)
            threads_.emplace_back([this] { Work(); });
        const std::uint64_t every = ProgressEvery / ChunkSize;
        for (std::uint64_t chunk = 0;; ++chunk) {
            Chunk& c = slots_[chunk % slots_.size()];
            {
                std::unique_lock lock(mutex_);
                ready_.wait(lock, [&] { return c.ready; });
            }
            if (c.error) {
                Stop();
                return c.error;
            }
            const bool accepted = Replay(c);
            const bool last = c.last;
            const std::uint64_t done = c.done;
            {
                std::lock_guard lock(mutex_);
                c.ready = false;
                ++consumed_;
            }
            free_.notify_one(); // one slot is free: one worker can go on
            if (progress_ && (last || (chunk + 1) % every == 0)) progress_(done, size_);
            if (!accepted || last) {
                Stop();
                if (accepted && started_) Accepted(sink_.OnGameEnd());
                return {};
            }
        }
    }

    const std::string& failure() const { return failure_; }

private:
    static constexpr std::uint64_t ChunkSize = 1 << 20;
    static constexpr std::uint64_t ProgressEvery = 4 << 20;
    static constexpr std::size_t MinSlots = 16; // chunks read ahead at most, at the fewest
    // A line is held whole up to this length; a longer one (no console writes such a line) is
    // passed over whole, so that memory stays bounded whatever the file holds.
    static constexpr std::size_t MaxLine = 1 << 20;
    // Read with the chunk to find the end of its last line, mostly enough.
    static constexpr std::size_t Margin = 4096;

    struct Chunk {
        std::vector<char> buffer; // from the byte before the chunk: is the chunk at a line start?
        ChunkSections sections;
        std::unique_ptr<GameBatch> batch; // its whole games, finished; none without batches
        std::uint64_t done = 0;           // the bytes of the file up to the chunk's end
        bool last = false;                // the file ends in this chunk
        std::error_code error;
        bool ready = false;
    };

    void Work() {
        for (;;) {
            std::uint64_t chunk = 0;
            {
                std::unique_lock lock(mutex_);
                free_.wait(lock, [&] { return stop_ || next_ < consumed_ + slots_.size(); });
                if (stop_ || next_ > end_) return;
                chunk = next_++;
            }
            Chunk& c = slots_[chunk % slots_.size()];
            Read(c, chunk);
            {
                std::lock_guard lock(mutex_);
                if (c.last || c.error) end_ = std::min(end_, chunk);
                c.ready = true;
            }
            ready_.notify_one(); // only the calling thread waits for chunks
        }
    }

    // Reads chunk number `chunk` and the rest of its last line, and scans its lines.
    void Read(Chunk& c, std::uint64_t chunk) {
        c.sections.Reset();
        if (c.batch) c.batch->Clear();
        c.error.clear();
        const std::uint64_t start = chunk * ChunkSize;
        const std::uint64_t from = start == 0 ? 0 : start - 1; // the file offset of buffer[0]
        const std::size_t skip = static_cast<std::size_t>(start - from);
        const std::size_t regionEnd = skip + ChunkSize; // buffer position of the chunk's end
        c.buffer.resize(regionEnd + Margin);
        Io<std::size_t> got = file_.ReadAt(c.buffer.data(), c.buffer.size(), from);
        if (!got) {
            c.error = got.error;
            return;
        }
        std::size_t filled = got.value;
        c.last = filled < regionEnd;
        c.done = from + std::min(filled, regionEnd);
        const std::string_view head(c.buffer.data(), std::min(filled, regionEnd));
        // The first line that begins in the chunk.
        std::size_t first = skip;
        if (start != 0 && c.buffer[0] != '\n') {
            const std::size_t at = head.find('\n', skip);
            if (at == NotFound) return; // inside a line that began before
            first = at + 1;
        }
        if (first >= head.size()) return;
        // The end of the last line that begins in the chunk: read on until a line end, the end of
        // the file, or a line too long to hold.
        std::size_t lastBegin = first;
        if (const void* nl = ::memrchr(head.data() + first, '\n', head.size() - 1 - first))
            lastBegin = static_cast<std::size_t>(static_cast<const char*>(nl) - head.data()) + 1;
        std::size_t to = head.size();
        if (!c.last) {
            std::size_t searched = head.size() - 1; // the chunk's last byte may be the line end
            for (;;) {
                const void* nl = std::memchr(c.buffer.data() + searched, '\n', filled - searched);
                if (nl) {
                    to = static_cast<std::size_t>(static_cast<const char*>(nl) - c.buffer.data());
                    break;
                }
                to = filled;
                if (filled < c.buffer.size() || filled - lastBegin > MaxLine) break;
                searched = filled;
                c.buffer.resize(std::min(c.buffer.size() * 2, lastBegin + MaxLine + 2));
                got =
                    file_.ReadAt(c.buffer.data() + filled, c.buffer.size() - filled, from + filled);
                if (!got) {
                    c.error = got.error;
                    return;
                }
                filled += got.value;
            }
        }
        CountLines(std::string_view(c.buffer.data(), c.buffer.size()), first, to, MaxLine,
                   c.sections);
        if (c.batch) {
            for (std::size_t i = 0; i < c.sections.Size(); ++i)
                if (c.sections.WholeGame(i)) c.batch->Finish(c.sections.Section(i));
        }
    }

    bool Accepted(const platform::Status& status) {
        if (!status) failure_ = status.error();
        return static_cast<bool>(status);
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

    // Hands the chunk's sections, and its batch in the place of its whole games, to the sink;
    // false when the sink refused a game.
    bool Replay(const Chunk& chunk) {
        const ChunkSections& sections = chunk.sections;
        bool handed = false; // the batch: the game before the next marker is finished
        for (std::size_t i = 0; i < sections.Size(); ++i) {
            switch (sections.OpeningOf(i)) {
            case Opening::Continues:
                break;
            case Opening::AfterMarker:
                if (started_ && !handed && !Accepted(sink_.OnGameEnd())) return false;
                started_ = true;
                if (chunk.batch && sections.WholeGame(i)) {
                    if (!handed && !Accepted(chunk.batch->Hand())) return false;
                    handed = true;
                    continue;
                }
                break;
            case Opening::MarkerLine:
                if (!started_) {
                    started_ = true; // the line that starts the first game counts nothing
                    continue;
                }
                break;
            }
            // Before the first game only a marker counts.
            const GameSection section = sections.Section(i);
            if (started_ && !section.Empty()) sink_.OnSection(section);
        }
        return true;
    }

    const File& file_;
    std::uint64_t size_;
    LogSink& sink_;
    const ParseProgress& progress_;
    std::vector<Chunk> slots_;
    std::vector<std::thread> threads_;
    std::mutex mutex_;
    std::condition_variable ready_, free_;
    std::uint64_t next_ = 0;                                        // the next chunk to read
    std::uint64_t consumed_ = 0;                                    // chunks handed to the sink
    std::uint64_t end_ = std::numeric_limits<std::uint64_t>::max(); // the last chunk to read
    bool stop_ = false;
    bool started_ = false;
    std::string failure_;
};

} // namespace

LogRead ReadLog(const File& log, std::uint64_t size, LogSink& sink, const ParseProgress& progress) {
    LogReader reader(log, size, sink, progress);
    LogRead read;
    read.error = reader.Run();
    if (!read.error) read.refused = reader.failure();
    return read;
}

} // namespace fragtally

// SPDX-License-Identifier: GPL-3.0-or-later
#include "fragtally/core/LogReader.h"

#include "fragtally/core/ChunkReader.h"
#include "fragtally/core/ChunkSections.h"

namespace fragtally {

namespace {

// A console log's chunks: each one's stretches of games counted into sections, and its whole
// games finished by the batch, where the sink makes batches.
class ConsoleWork : public ChunkWork {
public:
    explicit ConsoleWork(LogSink& sink) : sink_(sink) {}

    std::unique_ptr<Counted> MakeCounted() override {
        auto chunk = std::make_unique<Chunk>();
        chunk->batch = sink_.MakeBatch();
        return chunk;
    }

    void Count(Counted& counted, std::string_view text, std::size_t from, std::size_t to,
               std::uint64_t) override {
        Chunk& c = static_cast<Chunk&>(counted);
        if (c.batch) c.batch->Clear();
        CountLines(text, from, to, MaxLine, c.sections);
        // The batch finishes the whole games now; what is handed over later is copied.
        for (std::size_t i = 0; i < c.sections.Size(); ++i) {
            if (c.batch && c.sections.WholeGame(i)) {
                c.batch->Finish(c.sections.Section(i));
            } else {
                c.sections.KeepNames(i);
            }
        }
    }

    // Hands the chunk's sections, and its batch in the place of its whole games, to the sink;
    // false when the sink refused a game.
    bool Hand(Counted& counted) override {
        const Chunk& chunk = static_cast<const Chunk&>(counted);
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

    // After the last chunk: the last game ends with the log.
    void End() {
        if (failure_.empty() && started_) Accepted(sink_.OnGameEnd());
    }

    const std::string& failure() const { return failure_; }

private:
    struct Chunk : Counted {
        ChunkSections sections;
        std::unique_ptr<GameBatch> batch; // its whole games, finished; none without batches
    };

    bool Accepted(const platform::Status& status) {
        if (!status) failure_ = status.error();
        return static_cast<bool>(status);
    }

    LogSink& sink_;
    bool started_ = false;
    std::string failure_;
};

} // namespace

LogRead ReadLog(const platform::File& log, std::uint64_t size, LogSink& sink,
                const ParseProgress& progress) {
    ConsoleWork work(sink);
    LogRead read;
    read.error = ReadChunks(log, 0, size, work, progress);
    if (read.error) return read;
    work.End();
    read.refused = work.failure();
    return read;
}

} // namespace fragtally

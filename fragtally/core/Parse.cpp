#include "fragtally/core/Parse.h"

#include "game/Game.h"
#include "platform/Paths.h"
#include "platform/Process.h"

#include <algorithm>
#include <bit>
#include <condition_variable>
#include <cstring>
#include <limits>
#include <mutex>
#include <thread>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace fragtally {

using platform::File;
using platform::Io;
using platform::OpenMode;

const std::array<KillMessage, 14> KillMessages{{
    {" was pummeled by ", ""},
    {" was machinegunned by ", ""},
    {" was gunned down by ", ""},
    {" ate ", "'s grenade"},
    {" was shredded by ", "'s shrapnel"},
    {" ate ", "'s rocket"},
    {" almost dodged ", "'s rocket"},
    {" was electrocuted by ", ""},
    {" was railed by ", ""},
    {" was melted by ", "'s plasmagun"},
    {" was blasted by ", "'s BFG"},
    {" tried to invade ", "'s personal space"},
    {" captured the BLUE flag!", ""},
    {" captured the RED flag!", ""},
}};

const std::array<std::string_view, 12> SuicideMessages{
    " tripped on his own grenade.",
    " tripped on her own grenade.",
    " blew himself up.",
    " blew herself up.",
    " melted himself.",
    " melted herself.",
    " should have used a smaller gun.",
    " cratered.",
    " does a back flip into the lava.",
    " was in the wrong place.",
    " killed himself.",
    " killed herself.",
};

namespace {

constexpr int FirstCapture = 12;
constexpr std::size_t NotFound = std::string_view::npos;

// Whether the `size` bytes at a and b are the same, eight at a time: the texts compared are a
// few dozen bytes long, shorter than a call to compare them is worth.
inline bool SameBytes(const char* a, const char* b, std::size_t size) {
    for (; size >= 8; size -= 8, a += 8, b += 8) {
        std::uint64_t x, y;
        std::memcpy(&x, a, 8);
        std::memcpy(&y, b, 8);
        if (x != y) return false;
    }
    for (; size > 0; --size)
        if (*a++ != *b++) return false;
    return true;
}

// Every text of both tables, each once, grouped by their first two bytes. One look at each space
// (and apostrophe) of a line finds the first occurrence of every text at once; classifying then
// follows the tables' order. Trying each text in turn would scan a line some thirty times.
class MessageTexts {
public:
    static constexpr std::size_t MaxTexts = 40;
    using Positions = std::array<std::size_t, MaxTexts>;

    MessageTexts() {
        for (std::size_t i = 0; i < KillMessages.size(); ++i) {
            lead_[i] = Add(KillMessages[i].lead);
            tail_[i] = KillMessages[i].tail.empty() ? -1 : Add(KillMessages[i].tail);
        }
        for (std::size_t i = 0; i < SuicideMessages.size(); ++i)
            suicide_[i] = Add(SuicideMessages[i]);
        // One list of candidates, in runs by first and second byte.
        for (std::size_t slot = 0; slot < firsts_.size(); ++slot)
            for (std::size_t second = 0; second < 256; ++second) {
                Range& range = ranges_[slot][second];
                range.begin = static_cast<std::uint16_t>(candidates_.size());
                for (int t : lists_[slot][second])
                    candidates_.push_back(MakeCandidate(t));
                range.end = static_cast<std::uint16_t>(candidates_.size());
            }
    }

    // positions[t] = the first position of text t in `line`, or NotFound.
    void FindAll(std::string_view line, Positions& positions) const {
        std::fill_n(positions.begin(), texts_.size(), NotFound);
        const char* data = line.data();
        const std::size_t size = line.size();
        for (std::size_t slot = 0; slot < firsts_.size(); ++slot) {
            const char* from = data;
            while (const void* hit = std::memchr(from, firsts_[slot], size - (from - data))) {
                const auto i = static_cast<std::size_t>(static_cast<const char*>(hit) - data);
                from = data + i + 1;
                if (i + 1 >= size) break;
                const Range range = ranges_[slot][static_cast<unsigned char>(data[i + 1])];
                if (range.begin == range.end) continue;
                // The first eight bytes are compared as one word; only a match costs more.
                std::uint64_t word = 0;
                std::memcpy(&word, data + i, std::min<std::size_t>(8, size - i));
                for (std::size_t c = range.begin; c < range.end; ++c) {
                    const Candidate& candidate = candidates_[c];
                    if ((word & candidate.mask) != candidate.prefix) continue;
                    const std::size_t length = candidate.length;
                    if (positions[candidate.id] != NotFound || size - i < length) continue;
                    if (length <= 8 ||
                        SameBytes(data + i + 8, texts_[candidate.id].data() + 8, length - 8))
                        positions[candidate.id] = i;
                }
            }
        }
    }

    std::size_t Lead(std::size_t message) const { return static_cast<std::size_t>(lead_[message]); }
    int Tail(std::size_t message) const { return tail_[message]; }
    std::size_t SuicideText(std::size_t message) const {
        return static_cast<std::size_t>(suicide_[message]);
    }

private:
    struct Candidate {
        std::uint64_t prefix; // the text's first eight bytes (fewer for a shorter text) ...
        std::uint64_t mask;   // ... and which bytes of the word they fill
        std::size_t id;
        std::size_t length;
    };
    struct Range {
        std::uint16_t begin = 0, end = 0;
    };

    int Add(std::string_view text) {
        for (std::size_t t = 0; t < texts_.size(); ++t)
            if (texts_[t] == text) return static_cast<int>(t);
        std::size_t slot = 0;
        while (slot < firsts_.size() && firsts_[slot] != text[0])
            ++slot;
        if (slot == firsts_.size()) {
            firsts_.push_back(text[0]);
            lists_.emplace_back();
            ranges_.emplace_back();
        }
        int id = static_cast<int>(texts_.size());
        texts_.push_back(text);
        lists_[slot][static_cast<unsigned char>(text[1])].push_back(id);
        return id;
    }

    Candidate MakeCandidate(int t) const {
        const std::string_view text = texts_[static_cast<std::size_t>(t)];
        const std::size_t n = std::min<std::size_t>(8, text.size());
        Candidate candidate{0, 0, static_cast<std::size_t>(t), text.size()};
        std::memcpy(&candidate.prefix, text.data(), n);
        std::memset(&candidate.mask, 0xFF, n);
        return candidate;
    }

    std::vector<std::string_view> texts_;
    std::vector<char> firsts_; // the distinct first bytes: a space, an apostrophe
    std::vector<std::array<std::vector<int>, 256>> lists_; // per first byte, by the second
    std::vector<std::array<Range, 256>> ranges_;           // the same, into candidates_
    std::vector<Candidate> candidates_;
    std::array<int, 14> lead_{};
    std::array<int, 14> tail_{};
    std::array<int, 12> suicide_{};
};

const MessageTexts& Texts() {
    static const MessageTexts texts;
    return texts;
}

// The first n characters, or nothing for n of zero or less.
std::string_view First(std::string_view line, std::ptrdiff_t n) {
    return n <= 0 ? std::string_view() : line.substr(0, static_cast<std::size_t>(n));
}

// ClassifyLine without copying the names: they point into the line.
struct LineView {
    LineKind kind = LineKind::None;
    int index = -1;
    std::string_view first, second;
};

LineView Classify(std::string_view line) {
    const MessageTexts& texts = Texts();
    MessageTexts::Positions at;
    texts.FindAll(line, at);
    const auto length = static_cast<std::ptrdiff_t>(line.size());

    for (std::size_t i = 0; i < KillMessages.size(); ++i) {
        const std::size_t lead = at[texts.Lead(i)];
        if (lead == NotFound) continue;
        if (texts.Tail(i) >= 0 && at[static_cast<std::size_t>(texts.Tail(i))] == NotFound) continue;
        // The victim is what stands before the lead text less the "^7" behind it; the killer runs
        // from behind the lead text to the line's end less the tail text and its "^7".
        const auto p = static_cast<std::ptrdiff_t>(lead);
        const auto leadLength = static_cast<std::ptrdiff_t>(KillMessages[i].lead.size());
        const auto tailLength = static_cast<std::ptrdiff_t>(KillMessages[i].tail.size());
        LineView result{LineKind::KillOrCapture, static_cast<int>(i), {}, First(line, p - 2)};
        result.first = static_cast<int>(i) >= FirstCapture
                           ? result.second
                           : First(line.substr(static_cast<std::size_t>(p + leadLength)),
                                   length - p - leadLength - tailLength - 2);
        return result;
    }
    for (std::size_t i = 0; i < SuicideMessages.size(); ++i) {
        const std::size_t q = at[texts.SuicideText(i)];
        if (q == NotFound) continue;
        return {LineKind::SelfKill,
                static_cast<int>(i),
                First(line, static_cast<std::ptrdiff_t>(q) - 2),
                {}};
    }
    return {};
}

} // namespace

LineClass ClassifyLine(std::string_view line) {
    LineView view = Classify(line);
    return {view.kind, view.index, std::string(view.first), std::string(view.second)};
}

std::string LogPath(std::string_view logFolder) {
    std::string path = platform::JoinPath(logFolder, game::ConsoleLog);
    const std::filesystem::path found = platform::FindPathIgnoringCase(path);
    return found != path && platform::StampOf(found) ? found.string() : path;
}

std::string NumberedName(std::string_view logPath, int number) {
    std::string digits = std::to_string(number % 1000);
    digits.insert(0, 3 - digits.size(), '0');
    return std::string(logPath.substr(0, logPath.size() - 4)) + digits + ".log";
}

platform::Result<std::string>
ArchiveLog(const std::string& logPath,
           const std::function<platform::Status(const std::string&)>& beforeRename) {
    for (int number = 0; number <= 999; ++number) {
        std::string name = NumberedName(logPath, number);
        if (platform::StampOf(name)) continue; // taken
        if (beforeRename) {
            if (platform::Status ready = beforeRename(name); !ready)
                return platform::Failure{ready.error()};
        }
        std::error_code error = platform::RenameNoReplace(logPath, name);
        if (!error) {
            (void)platform::SyncFolder(std::filesystem::path(logPath).parent_path());
            return name;
        }
        if (error == std::errc::file_exists) continue; // taken meanwhile
        return platform::Failure{
            platform::WithReason("Cannot rename file " + logPath + " to " + name, error)};
    }
    return platform::Failure{"Cannot rename file " + logPath + ": " + NumberedName(logPath, 0) +
                             " to " + NumberedName(logPath, 999) + " are all taken"};
}

namespace {

// The lines of interest in text[from, to), which begins at a line's start and ends at a line's
// end (or the file's): those that hold "^7" or the start marker. One pass over the bytes finds
// the line ends, the "^7"s and the candidates for the marker together, sixteen bytes at a time
// where the processor allows; every other line costs only that pass. `line(begin, end, caret,
// start)` is called for each, in order; lines longer than `maxLine` are passed over.
template <class Line>
void ScanLines(std::string_view text, std::size_t from, std::size_t to, std::size_t maxLine,
               const Line& line) {
    constexpr std::string_view Marker = game::GameStartMarker;
    constexpr std::size_t MarkerKey = 9; // "R_I" within the marker, rarer than its start
    static_assert(Marker.substr(MarkerKey, 3) == "R_I");
    const char* const data = text.data();
    std::size_t lineStart = from;
    bool caret = false, start = false;

    auto lineEnd = [&](std::size_t at) {
        if ((caret || start) && at - lineStart <= maxLine) line(lineStart, at, caret, start);
        lineStart = at + 1;
        caret = start = false;
    };
    auto markerAt = [&](std::size_t key) {
        return key >= lineStart + MarkerKey && key - MarkerKey + Marker.size() <= to &&
               SameBytes(data + key - MarkerKey, Marker.data(), Marker.size());
    };
    // One byte: what it ends or begins.
    auto byte = [&](std::size_t i) {
        const char c = data[i];
        if (c == '\n') {
            lineEnd(i);
        } else if (c == '^') {
            caret = caret || (i + 1 < to && data[i + 1] == '7');
        } else if (c == 'R') {
            start = start || markerAt(i);
        }
    };

    std::size_t i = from;
#ifdef __SSE2__
    // 64 bytes a round: a bit per byte for the line ends, for "^7" and for "R_I". The loads
    // reach two bytes past the round, which must still lie before `to`.
    auto mask = [](__m128i bytes, char c) {
        return static_cast<std::uint64_t>(
            static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(c)))));
    };
    for (; i + 64 + 2 <= to; i += 64) {
        std::uint64_t ends = 0, carets = 0, keys = 0;
        for (int part = 0; part < 4; ++part) {
            const char* p = data + i + 16 * part;
            const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 1));
            const __m128i after = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 2));
            const int shift = 16 * part;
            ends |= mask(here, '\n') << shift;
            carets |= (mask(here, '^') & mask(next, '7')) << shift;
            keys |= (mask(here, 'R') & mask(next, '_') & mask(after, 'I')) << shift;
        }
        if ((carets | keys) == 0) {
            // Line ends alone: only the first can close a line of interest.
            if (ends == 0) continue;
            lineEnd(i + static_cast<std::size_t>(std::countr_zero(ends)));
            lineStart = i + 64 - static_cast<std::size_t>(std::countl_zero(ends));
            continue;
        }
        for (std::uint64_t all = ends | carets | keys; all != 0; all &= all - 1) {
            const int bit = std::countr_zero(all);
            const std::uint64_t one = std::uint64_t(1) << bit;
            const std::size_t at = i + static_cast<std::size_t>(bit);
            if (ends & one) {
                lineEnd(at);
            } else if (carets & one) {
                caret = true;
            } else {
                start = start || markerAt(at);
            }
        }
    }
#endif
    for (; i < to; ++i)
        byte(i);
    if (lineStart < to) lineEnd(to);
}

// How a section of a chunk's lines begins.
enum class Opening : std::uint8_t {
    Continues,   // where the chunk begins, or after a marker line: the same game goes on
    AfterMarker, // after a line that holds the start marker and no "^7": a new game
    // The first line of the chunk that holds both the marker and "^7", when no plain marker came
    // before it in the chunk: before the log's first game such a line starts it (and counts
    // nothing); in a game it is a line like any other.
    MarkerLine,
};

// A chunk's lines counted ahead: its stretches of games, each counted into a section.
class ChunkSections {
public:
    void Reset() {
        counter_.Clear();
        openings_.assign(1, Opening::Continues);
    }
    void Open(Opening opening) {
        counter_.Begin();
        openings_.push_back(opening);
    }
    SectionCounter& Current() { return counter_; }
    std::size_t Size() const { return openings_.size(); }
    GameSection Section(std::size_t i) const { return counter_.Section(i); }
    Opening OpeningOf(std::size_t i) const { return openings_[i]; }

private:
    SectionCounter counter_; // kept, with its memory, from chunk to chunk
    std::vector<Opening> openings_;
};

void Count(const LineView& line, SectionCounter& counter) {
    if (line.kind == LineKind::KillOrCapture)
        counter.CountKill(line.index, line.first, line.second);
    if (line.kind == LineKind::SelfKill) counter.CountSuicide(line.index, line.first);
}

// Classifies and counts the lines of interest of text[from, to) into `sections`. Runs on any
// thread: it only reads the text.
void CountLines(std::string_view text, std::size_t from, std::size_t to, std::size_t maxLine,
                ChunkSections& sections) {
    sections.Reset();
    bool marked = false; // a marker line came in this chunk: the game has begun
    ScanLines(text, from, to, maxLine,
              [&](std::size_t begin, std::size_t end, bool caret, bool start) {
                  if (!caret) {
                      // A line with the marker and no "^7" ends the game before it.
                      sections.Open(Opening::AfterMarker);
                      marked = true;
                      return;
                  }
                  std::string_view line = text.substr(begin, end - begin);
                  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
                  const LineView classified = Classify(line);
                  if (start && !marked) {
                      sections.Open(Opening::MarkerLine);
                      Count(classified, sections.Current());
                      sections.Open(Opening::Continues);
                      marked = true;
                      return;
                  }
                  Count(classified, sections.Current());
              });
}

// Reads one log in chunks and hands what they hold to the sink in log order. Worker threads each
// read a chunk of their own, scan it and count its games' lines into sections, a few chunks ahead
// of the calling thread, which hands the chunks' sections to the sink one chunk after the other:
// the sink only ever runs on the calling thread. A line belongs to the chunk that holds its first
// byte; the worker of that chunk reads on past the chunk's end as far as the line goes.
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
                if (accepted && started_) {
                    if (auto status = sink_.OnGameEnd(); !status) failure_ = status.error();
                }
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
        std::uint64_t done = 0; // the bytes of the file up to the chunk's end
        bool last = false;      // the file ends in this chunk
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

    // Hands the chunk's sections to the sink; false when the sink refused a game.
    bool Replay(const Chunk& chunk) {
        const ChunkSections& sections = chunk.sections;
        for (std::size_t i = 0; i < sections.Size(); ++i) {
            switch (sections.OpeningOf(i)) {
            case Opening::Continues:
                break;
            case Opening::AfterMarker:
                if (started_) {
                    if (auto status = sink_.OnGameEnd(); !status) {
                        failure_ = status.error();
                        return false;
                    }
                }
                started_ = true;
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

ParseResult Failed(std::string message) {
    return {ParseOutcome::Failed, std::move(message), {}, 0};
}

// A log that the game may still write to is left to the game: the lines it writes after the
// pass would go into the archive, which is never read again.
ParseResult StillWritten(const std::string& path) {
    return Failed(path + " is held by another program, most likely the game that writes it: "
                         "leave the game first, then parse the log.");
}

bool HeldOpenForWriting(const File& log) {
    Io<bool> held = log.HeldOpenForWriting();
    return held && held.value; // where nobody can tell, the log is taken to be free
}

} // namespace

ParseResult ParseLog(std::string_view logFolder, LogSink& sink, const ParseProgress& progress) {
    const std::string path = LogPath(logFolder);
    Io<platform::FileStamp> found = platform::StampOf(path);
    if (found.error == std::errc::no_such_file_or_directory ||
        found.error == std::errc::not_a_directory)
        return {ParseOutcome::NoLogFile, {}, {}, 0};
    if (!found) return Failed(platform::CannotOpen(path, found.error).message);
    if (found.value.folder)
        return Failed(
            platform::CannotOpen(path, std::make_error_code(std::errc::is_a_directory)).message);

    Io<File> log = File::Open(path, OpenMode::Read);
    if (!log) return Failed(platform::CannotOpen(path, log.error).message);
    Io<platform::FileStamp> stamp = log.value.Stamp();
    if (!stamp) return Failed(platform::CannotOpen(path, stamp.error).message);
    if (HeldOpenForWriting(log.value)) return StillWritten(path);

    LogReader reader(log.value, stamp.value.size, sink, progress);
    if (std::error_code error = reader.Run())
        return Failed(platform::CannotOpen(path, error).message);
    if (!reader.failure().empty()) return Failed(reader.failure());
    if (platform::Status ended = sink.OnLogEnd(); !ended) return Failed(ended.error());

    // Nothing may have been written to the log while it was read, nor be about to be.
    Io<platform::FileStamp> now = log.value.Stamp();
    if (!now) return Failed(platform::CannotOpen(path, now.error).message);
    if (now.value.size != stamp.value.size || HeldOpenForWriting(log.value))
        return StillWritten(path);

    auto archived = ArchiveLog(
        path, [&](const std::string& name) { return sink.OnArchiving(stamp.value, name); });
    if (!archived) return Failed(archived.error());
    return {ParseOutcome::Read, {}, *archived, 0};
}

} // namespace fragtally

#include "fragtally/core/Parse.h"

#include "game/Game.h"
#include "platform/FileDescriptor.h"
#include "platform/FileIo.h"
#include "platform/Paths.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fragtally {

using platform::FileDescriptor;
using platform::ReadAt;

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
                        std::memcmp(data + i + 8, texts_[candidate.id].data() + 8, length - 8) == 0)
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

std::string SystemError(int error) {
    return std::strerror(error);
}

bool RenameNoReplace(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    // File systems without the no-replace rename: a hard link fails on an existing name too.
    if (::link(from.c_str(), to.c_str()) != 0) return false;
    if (::unlink(from.c_str()) == 0) return true;
    int error = errno;
    ::unlink(to.c_str());
    errno = error;
    return false;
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
    return platform::JoinPath(logFolder, game::ConsoleLog);
}

std::string NumberedName(std::string_view logPath, int number) {
    std::string digits = std::to_string(number % 1000);
    digits.insert(0, 3 - digits.size(), '0');
    return std::string(logPath.substr(0, logPath.size() - 4)) + digits + ".log";
}

platform::Result<std::string> ArchiveLog(const std::string& logPath) {
    for (int number = 0; number <= 999; ++number) {
        std::string name = NumberedName(logPath, number);
        if (RenameNoReplace(logPath, name)) return name;
        if (errno == EEXIST) continue;
        return platform::Failure{"Cannot rename file " + logPath + " to " + name + ": " +
                                 SystemError(errno)};
    }
    return platform::Failure{"Cannot rename file " + logPath + ": " + NumberedName(logPath, 0) +
                             " to " + NumberedName(logPath, 999) + " are all taken"};
}

namespace {

// A line that holds "^7" or the start marker, found while a block is scanned.
struct LineEvent {
    bool caret = false; // holds "^7": classified
    bool start = false; // holds "finished R_Init"
    LineView line;      // the names point into the block
};

// Finds the lines of interest in data[from, to), which begins at a line's start and ends at a
// line's end. Only lines that hold "^7" or the start marker are looked at, found with memmem;
// every other line is passed over at the speed of the search. Runs on any thread: it only reads.
void ScanLines(std::string_view data, std::size_t from, std::size_t to, std::size_t maxLine,
               std::vector<LineEvent>& events) {
    events.clear(); // keeps its capacity: chunks reuse their event lists
    const std::string_view part = data.substr(0, to);
    auto find = [&](std::size_t at, std::string_view text) {
        if (at >= part.size()) return part.size();
        const void* hit = ::memmem(part.data() + at, part.size() - at, text.data(), text.size());
        return hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - part.data())
                   : part.size();
    };
    // "^7" by its rarer second byte: memchr runs many bytes at a time, where a two-byte memmem
    // steps byte by byte.
    auto findCaret = [&](std::size_t at) {
        const char* p = part.data() + at;
        const char* end = part.data() + part.size();
        while (p < end) {
            const auto* seven = static_cast<const char*>(std::memchr(p, '7', end - p));
            if (!seven) break;
            if (seven > part.data() + at && seven[-1] == '^')
                return static_cast<std::size_t>(seven - 1 - part.data());
            p = seven + 1;
        }
        return part.size();
    };
    std::size_t pos = from, caret = 0, start = 0;
    bool searched = false;
    while (pos < part.size()) {
        if (!searched || caret < pos) caret = findCaret(pos);
        if (!searched || start < pos) start = find(pos, game::GameStartMarker);
        searched = true;
        const std::size_t hit = std::min(caret, start);
        if (hit >= part.size()) break;
        const void* before = ::memrchr(part.data() + pos, '\n', hit - pos);
        const std::size_t begin =
            before ? static_cast<std::size_t>(static_cast<const char*>(before) - part.data()) + 1
                   : pos;
        std::size_t end = part.find('\n', hit);
        if (end == NotFound) end = part.size();
        pos = end + 1;
        if (end - begin > maxLine) continue;
        LineEvent event{caret < end, start < end, {}};
        if (event.caret) {
            std::string_view line = part.substr(begin, end - begin);
            if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
            event.line = Classify(line);
            if (event.line.kind == LineKind::None && !event.start) continue;
        }
        events.push_back(event);
    }
}

// Reads one log in chunks and hands its lines to the sink in log order. Worker threads each read
// a chunk of their own with pread and scan it, a few chunks ahead of the calling thread, which
// hands the chunks' lines to the sink one chunk after the other: the sink only ever runs on the
// calling thread. A line belongs to the chunk that holds its first byte; the worker of that chunk
// reads on past the chunk's end as far as the line goes.
class LogReader {
public:
    LogReader(int fd, std::uint64_t size, LogSink& sink, const ParseProgress& progress)
        : fd_(fd), size_(size), sink_(sink), progress_(progress) {}

    ~LogReader() { Stop(); }

    // Reads the log's first byte; a log that cannot be read fails here, before it is renamed.
    bool Start() {
        char byte = 0;
        for (;;) {
            if (::pread(fd_, &byte, 1, 0) >= 0) return true;
            if (errno != EINTR) return false;
        }
    }

    // Reads to the end. False with errno set for a read error; a refused game ends it with
    // failure_ set.
    bool Run() {
        const unsigned cores = std::thread::hardware_concurrency();
        // A log of a chunk or two is not worth the threads.
        const std::size_t workers = size_ <= ChunkSize ? 1 : std::clamp(cores, 1u, 8u);
        for (std::size_t w = 0; w < workers; ++w)
            threads_.emplace_back([this] { Work(); });
        const std::uint64_t every = ProgressEvery / ChunkSize;
        for (std::uint64_t chunk = 0;; ++chunk) {
            Chunk& c = slots_[chunk % Slots];
            {
                std::unique_lock lock(mutex_);
                ready_.wait(lock, [&] { return c.ready; });
            }
            if (c.error != 0) {
                Stop();
                errno = c.error;
                return false;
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
                return true;
            }
        }
    }

    const std::string& failure() const { return failure_; }

private:
    static constexpr std::uint64_t ChunkSize = 1 << 20;
    static constexpr std::uint64_t ProgressEvery = 4 << 20;
    static constexpr std::size_t Slots = 16; // chunks read ahead at most
    // A line is held whole up to this length; a longer one (no console writes such a line) is
    // passed over whole, so that memory stays bounded whatever the file holds.
    static constexpr std::size_t MaxLine = 1 << 20;
    // Read with the chunk to find the end of its last line, mostly enough.
    static constexpr std::size_t Margin = 4096;

    struct Chunk {
        std::vector<char> buffer; // from the byte before the chunk: is the chunk at a line start?
        std::vector<LineEvent> events;
        std::uint64_t done = 0; // the bytes of the file up to the chunk's end
        bool last = false;      // the file ends in this chunk
        int error = 0;
        bool ready = false;
    };

    void Work() {
        for (;;) {
            std::uint64_t chunk = 0;
            {
                std::unique_lock lock(mutex_);
                free_.wait(lock, [&] { return stop_ || next_ < consumed_ + Slots; });
                if (stop_ || next_ > end_) return;
                chunk = next_++;
            }
            Chunk& c = slots_[chunk % Slots];
            Read(c, chunk);
            {
                std::lock_guard lock(mutex_);
                if (c.last || c.error != 0) end_ = std::min(end_, chunk);
                c.ready = true;
            }
            ready_.notify_one(); // only the calling thread waits for chunks
        }
    }

    // Reads chunk number `chunk` and the rest of its last line, and scans its lines.
    void Read(Chunk& c, std::uint64_t chunk) {
        c.events.clear();
        c.error = 0;
        const std::uint64_t start = chunk * ChunkSize;
        const std::uint64_t from = start == 0 ? 0 : start - 1; // the file offset of buffer[0]
        const std::size_t skip = static_cast<std::size_t>(start - from);
        const std::size_t regionEnd = skip + ChunkSize; // buffer position of the chunk's end
        c.buffer.resize(regionEnd + Margin);
        ssize_t got = ReadAt(fd_, c.buffer.data(), c.buffer.size(), from);
        if (got < 0) {
            c.error = errno;
            return;
        }
        auto filled = static_cast<std::size_t>(got);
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
                    ReadAt(fd_, c.buffer.data() + filled, c.buffer.size() - filled, from + filled);
                if (got < 0) {
                    c.error = errno;
                    return;
                }
                filled += static_cast<std::size_t>(got);
            }
        }
        ScanLines(std::string_view(c.buffer.data(), c.buffer.size()), first, to, MaxLine, c.events);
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

    // Hands the chunk's lines to the sink; false when the sink refused a game.
    bool Replay(const Chunk& chunk) {
        for (const LineEvent& event : chunk.events) {
            if (!started_) {
                started_ = event.start; // before the first game only the marker counts
            } else if (event.caret) {
                // A line that holds "^7" is classified even when it also holds the marker.
                if (event.line.kind == LineKind::KillOrCapture)
                    sink_.OnKill(event.line.index, event.line.first, event.line.second);
                if (event.line.kind == LineKind::SelfKill)
                    sink_.OnSuicide(event.line.index, event.line.first);
            } else if (auto status = sink_.OnGameEnd(); !status) {
                failure_ = status.error();
                return false;
            }
        }
        return true;
    }

    int fd_;
    std::uint64_t size_;
    LogSink& sink_;
    const ParseProgress& progress_;
    std::array<Chunk, Slots> slots_;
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

} // namespace

ParseResult ParseLog(std::string_view logFolder, LogSink& sink, const ParseProgress& progress) {
    const std::string path = LogPath(logFolder);
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) return {ParseOutcome::NoLogFile, {}, {}, 0};
        return Failed(platform::CannotOpen(path, {}).message);
    }

    // The log is opened and its first block read before it is renamed, so that a log that cannot
    // be read is left as it is. The open file is then read under its new name.
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.get() < 0 || ::fstat(file.get(), &info) != 0 || S_ISDIR(info.st_mode))
        return Failed(platform::CannotOpen(path, {}).message);
    LogReader reader(file.get(), static_cast<std::uint64_t>(info.st_size), sink, progress);
    if (!reader.Start()) return Failed(platform::CannotOpen(path, {}).message);

    auto archived = ArchiveLog(path);
    if (!archived) return Failed(archived.error());

    bool read = reader.Run();
    std::string message = read ? reader.failure() : platform::CannotOpen(path, {}).message;
    if (message.empty()) {
        platform::Status ended = sink.OnLogEnd();
        if (ended) return {ParseOutcome::Read, {}, *archived, 0};
        message = ended.error();
    }
    if (!RenameNoReplace(*archived, path)) message += "; the log was kept as " + *archived;
    return Failed(std::move(message));
}

} // namespace fragtally

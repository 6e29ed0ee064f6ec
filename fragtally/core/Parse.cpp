#include "fragtally/core/Parse.h"

#include "game/Game.h"
#include "platform/FileDescriptor.h"
#include "platform/Paths.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <future>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fragtally {

using platform::FileDescriptor;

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
    events.clear(); // keeps its capacity: blocks reuse their event lists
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

// Reads one log in large blocks and hands its lines to the sink in log order. While the calling
// thread hands one block's lines to the sink, the next block is read and scanned by other threads,
// each taking a share of it: the sink only ever runs on the calling thread.
class LogReader {
public:
    LogReader(int fd, std::uint64_t size, LogSink& sink, const ParseProgress& progress)
        : fd_(fd), size_(size), sink_(sink), progress_(progress) {
        unsigned cores = std::thread::hardware_concurrency();
        workers_ = std::clamp(cores, 1u, 8u);
    }

    // Reads the first block; a log that cannot be read fails here, before it is renamed.
    bool Start() { return Fill(blocks_[0], nullptr); }

    // Reads to the end. False with errno set for a read error; a refused game ends it with
    // failure_ set.
    bool Run() {
        Block* current = &blocks_[0];
        Block* next = &blocks_[1];
        Scan(*current);
        for (;;) {
            std::future<bool> ahead;
            if (!current->eof)
                ahead =
                    std::async(std::launch::async | std::launch::deferred, [this, next, current] {
                        if (!Fill(*next, current)) return false;
                        Scan(*next);
                        return true;
                    });
            const bool accepted = Replay(*current);
            if (progress_) progress_(current->done, size_);
            if (!accepted || current->eof) {
                if (ahead.valid()) ahead.wait();
                if (accepted && started_) {
                    if (auto status = sink_.OnGameEnd(); !status) failure_ = status.error();
                }
                return true;
            }
            if (!ahead.get()) return false;
            std::swap(current, next);
        }
    }

    const std::string& failure() const { return failure_; }

private:
    static constexpr std::size_t BlockSize = 8 << 20;
    // A line is held whole up to this length; a longer one (no console writes such a line) is
    // passed over whole, so that memory stays bounded whatever the file holds.
    static constexpr std::size_t MaxLine = 1 << 20;

    struct Block {
        std::vector<char> buffer;
        std::size_t filled = 0;
        std::size_t from = 0;  // where its whole lines begin (past an overlong line's end)
        std::size_t limit = 0; // where they end: the rest is the start of an unfinished line
        bool eof = false;
        bool skipping = false; // the block begins inside an overlong line
        std::uint64_t done = 0;
        std::vector<std::vector<LineEvent>> events; // one list per share
        std::size_t shares = 0;
    };

    // Starts `block` with the unfinished line of `previous`, then reads into it.
    bool Fill(Block& block, const Block* previous) {
        block.buffer.resize(BlockSize + MaxLine);
        block.filled = 0;
        block.skipping = false;
        block.done = previous ? previous->done : 0;
        if (previous) {
            std::size_t rest = previous->filled - previous->limit;
            block.skipping = previous->skipping && previous->limit == 0;
            if (rest >= MaxLine) {
                block.skipping = true;
            } else {
                std::memcpy(block.buffer.data(), previous->buffer.data() + previous->limit, rest);
                block.filled = rest;
            }
        }
        for (;;) {
            ssize_t got =
                ::read(fd_, block.buffer.data() + block.filled, block.buffer.size() - block.filled);
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) return false;
            block.eof = got == 0;
            block.filled += static_cast<std::size_t>(got);
            block.done += static_cast<std::uint64_t>(got);
            break;
        }
        std::string_view data(block.buffer.data(), block.filled);
        block.limit = data.size();
        if (!block.eof) {
            const void* last = ::memrchr(data.data(), '\n', data.size());
            block.limit =
                last ? static_cast<std::size_t>(static_cast<const char*>(last) - data.data()) + 1
                     : 0;
        }
        block.from = 0;
        if (block.skipping) {
            std::size_t end = data.substr(0, block.limit).find('\n');
            block.from = end == NotFound ? block.limit : end + 1;
            // Still inside the overlong line when the block has no line end at all.
            block.skipping = end == NotFound;
        }
        return true;
    }

    // Scans the block's whole lines, in shares cut at line ends, one share per worker.
    void Scan(Block& block) {
        const std::string_view data(block.buffer.data(), block.limit);
        std::vector<std::size_t> cuts{block.from};
        const std::size_t length = block.limit - block.from;
        const std::size_t shares = length < (1 << 20) ? 1 : workers_;
        for (std::size_t i = 1; i < shares; ++i) {
            std::size_t at = block.from + length * i / shares;
            std::size_t end = data.find('\n', std::max(at, cuts.back()));
            if (end == NotFound) break;
            cuts.push_back(end + 1);
        }
        cuts.push_back(block.limit);
        block.shares = cuts.size() - 1;
        if (block.events.size() < block.shares) block.events.resize(block.shares);
        std::vector<std::future<void>> others;
        for (std::size_t i = 1; i < block.shares; ++i)
            others.push_back(std::async(std::launch::async | std::launch::deferred, ScanLines, data,
                                        cuts[i], cuts[i + 1], MaxLine, std::ref(block.events[i])));
        ScanLines(data, cuts[0], cuts[1], MaxLine, block.events[0]);
        for (auto& other : others)
            other.get();
    }

    // Hands the block's lines to the sink; false when the sink refused a game.
    bool Replay(const Block& block) {
        for (std::size_t share = 0; share < block.shares; ++share)
            for (const LineEvent& event : block.events[share]) {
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
    unsigned workers_ = 1;
    std::array<Block, 2> blocks_;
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
        return Failed(platform::CannotOpen(path).message);
    }

    // The log is opened and its first block read before it is renamed, so that a log that cannot
    // be read is left as it is. The open file is then read under its new name.
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.get() < 0 || ::fstat(file.get(), &info) != 0 || S_ISDIR(info.st_mode))
        return Failed(platform::CannotOpen(path).message);
    LogReader reader(file.get(), static_cast<std::uint64_t>(info.st_size), sink, progress);
    if (!reader.Start()) return Failed(platform::CannotOpen(path).message);

    auto archived = ArchiveLog(path);
    if (!archived) return Failed(archived.error());

    bool read = reader.Run();
    if (read && reader.failure().empty()) return {ParseOutcome::Read, {}, *archived, 0};

    std::string message = read ? reader.failure() : platform::CannotOpen(path).message;
    if (!RenameNoReplace(*archived, path)) message += "; the log was kept as " + *archived;
    return Failed(std::move(message));
}

} // namespace fragtally

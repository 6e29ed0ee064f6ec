#include "fragtally/core/Parse.h"

#include "game/Game.h"
#include "platform/Paths.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fragtally {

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

// Every text of both tables, each once, with a lookup by its first two bytes. One walk over a line
// finds the first occurrence of every text at once; classifying then follows the tables' order.
// This keeps the pass near the speed of reading the file, where trying each text in turn would
// scan a line some thirty times.
class MessageTexts {
public:
    MessageTexts() {
        for (std::size_t i = 0; i < KillMessages.size(); ++i) {
            lead_[i] = Add(KillMessages[i].lead);
            tail_[i] = KillMessages[i].tail.empty() ? -1 : Add(KillMessages[i].tail);
        }
        for (std::size_t i = 0; i < SuicideMessages.size(); ++i)
            suicide_[i] = Add(SuicideMessages[i]);
    }

    // positions[t] = the first position of text t in `line`, or NotFound.
    void FindAll(std::string_view line, std::vector<std::size_t>& positions) const {
        positions.assign(texts_.size(), NotFound);
        if (line.size() < 2) return;
        const auto* bytes = reinterpret_cast<const unsigned char*>(line.data());
        for (std::size_t i = 0; i + 1 < line.size(); ++i) {
            int slot = slotOf_[bytes[i]];
            if (slot < 0) continue;
            for (int t : buckets_[static_cast<std::size_t>(slot)][bytes[i + 1]]) {
                auto u = static_cast<std::size_t>(t);
                if (positions[u] == NotFound && line.substr(i, texts_[u].size()) == texts_[u])
                    positions[u] = i;
            }
        }
    }

    int Lead(std::size_t message) const { return lead_[message]; }
    int Tail(std::size_t message) const { return tail_[message]; }
    int SuicideText(std::size_t message) const { return suicide_[message]; }
    std::size_t Count() const { return texts_.size(); }

private:
    int Add(std::string_view text) {
        for (std::size_t t = 0; t < texts_.size(); ++t)
            if (texts_[t] == text) return static_cast<int>(t);
        const auto first = static_cast<unsigned char>(text[0]);
        if (slotOf_[first] < 0) {
            slotOf_[first] = static_cast<int>(buckets_.size());
            buckets_.emplace_back();
        }
        int id = static_cast<int>(texts_.size());
        texts_.push_back(text);
        buckets_[static_cast<std::size_t>(slotOf_[first])][static_cast<unsigned char>(text[1])]
            .push_back(id);
        return id;
    }

    std::vector<std::string_view> texts_;
    std::array<int, 256> slotOf_ = [] {
        std::array<int, 256> none{};
        none.fill(-1);
        return none;
    }();
    std::vector<std::array<std::vector<int>, 256>> buckets_;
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

} // namespace

LineClass ClassifyLine(std::string_view line) {
    const MessageTexts& texts = Texts();
    thread_local std::vector<std::size_t> at;
    texts.FindAll(line, at);
    const auto length = static_cast<std::ptrdiff_t>(line.size());

    LineClass result;
    for (std::size_t i = 0; i < KillMessages.size(); ++i) {
        std::size_t lead = at[static_cast<std::size_t>(texts.Lead(i))];
        if (lead == NotFound) continue;
        if (texts.Tail(i) >= 0 && at[static_cast<std::size_t>(texts.Tail(i))] == NotFound) continue;
        // The victim is what stands before the lead text less the "^7" behind it; the killer runs
        // from behind the lead text to the line's end less the tail text and its "^7".
        const auto p = static_cast<std::ptrdiff_t>(lead);
        const auto leadLength = static_cast<std::ptrdiff_t>(KillMessages[i].lead.size());
        const auto tailLength = static_cast<std::ptrdiff_t>(KillMessages[i].tail.size());
        result.kind = LineKind::KillOrCapture;
        result.index = static_cast<int>(i);
        result.second = std::string(First(line, p - 2));
        if (static_cast<int>(i) >= FirstCapture) {
            result.first = result.second;
        } else {
            result.first = std::string(First(line.substr(static_cast<std::size_t>(p + leadLength)),
                                             length - p - leadLength - tailLength - 2));
        }
        return result;
    }
    for (std::size_t i = 0; i < SuicideMessages.size(); ++i) {
        std::size_t q = at[static_cast<std::size_t>(texts.SuicideText(i))];
        if (q == NotFound) continue;
        result.kind = LineKind::SelfKill;
        result.index = static_cast<int>(i);
        result.first = std::string(First(line, static_cast<std::ptrdiff_t>(q) - 2));
        return result;
    }
    return result;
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

// Reads one log in large blocks and hands each line of interest to the sink. Only lines that hold
// "^7" or "finished R_Init" are looked at, found with memmem over the block; every other line is
// passed over at the speed of the search.
class LogReader {
public:
    LogReader(int fd, std::uint64_t size, LogSink& sink, const ParseProgress& progress)
        : fd_(fd), size_(size), sink_(sink), progress_(progress) {}

    // Fills the first block; a log that cannot be read fails here, before it is renamed.
    bool Start() { return Fill(); }

    // Reads to the end. False with errno set for a read error; a refused game ends it with
    // failure_ set.
    bool Run() {
        for (;;) {
            bool atEnd = eof_;
            std::string_view data(buffer_.data(), filled_);
            std::size_t limit = data.size();
            if (!atEnd) {
                const void* last = ::memrchr(data.data(), '\n', data.size());
                limit =
                    last
                        ? static_cast<std::size_t>(static_cast<const char*>(last) - data.data()) + 1
                        : 0;
            }
            if (!Lines(data.substr(0, limit))) return true;
            Keep(limit);
            if (atEnd) break;
            if (!Fill()) return false;
        }
        if (started_) {
            if (auto status = sink_.OnGameEnd(); !status) failure_ = status.error();
        }
        return true;
    }

    const std::string& failure() const { return failure_; }

private:
    static constexpr std::size_t BlockSize = 4 << 20;
    // A line is held whole up to this length; a longer one (no console writes such a line) is
    // passed over whole, so that memory stays bounded whatever the file holds.
    static constexpr std::size_t MaxLine = 1 << 20;

    bool Fill() {
        if (buffer_.size() < BlockSize + MaxLine) buffer_.resize(BlockSize + MaxLine);
        for (;;) {
            ssize_t got = ::read(fd_, buffer_.data() + filled_, buffer_.size() - filled_);
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) return false;
            if (got == 0) eof_ = true;
            filled_ += static_cast<std::size_t>(got);
            done_ += static_cast<std::uint64_t>(got);
            if (progress_) progress_(done_, size_);
            return true;
        }
    }

    // Moves the unfinished last line to the front; an overlong one is dropped up to its end.
    void Keep(std::size_t used) {
        std::size_t rest = filled_ - used;
        if (rest >= MaxLine) {
            skipping_ = true;
            rest = 0;
        }
        std::memmove(buffer_.data(), buffer_.data() + used, rest);
        filled_ = rest;
    }

    // Handles whole lines; false when the sink refused a game.
    bool Lines(std::string_view data) {
        std::size_t pos = 0;
        if (skipping_) {
            std::size_t end = data.find('\n');
            if (end == NotFound) return true;
            skipping_ = false;
            pos = end + 1;
        }
        // The next "^7" and the next start marker at or after pos; data.size() when there is none.
        std::size_t caret = 0, start = 0;
        bool searched = false;
        while (pos < data.size()) {
            if (!searched || caret < pos) caret = Find(data, pos, game::NameReset);
            if (!searched || start < pos) start = Find(data, pos, game::GameStartMarker);
            searched = true;
            // Before the first game only the start marker counts.
            std::size_t hit = started_ ? std::min(caret, start) : start;
            if (hit >= data.size()) return true;
            std::size_t begin = LineBegin(data, pos, hit);
            std::size_t end = LineEnd(data, hit);
            pos = end + 1;
            if (end - begin > MaxLine) continue;
            if (!started_) {
                started_ = true;
            } else if (caret < end) {
                // A line that holds "^7" is classified even when it also holds the start marker.
                std::string_view line = data.substr(begin, end - begin);
                if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
                Report(ClassifyLine(line));
            } else if (auto status = sink_.OnGameEnd(); !status) {
                failure_ = status.error();
                return false;
            }
        }
        return true;
    }

    void Report(const LineClass& line) {
        if (line.kind == LineKind::KillOrCapture) sink_.OnKill(line.index, line.first, line.second);
        if (line.kind == LineKind::SelfKill) sink_.OnSuicide(line.index, line.first);
    }

    static std::size_t Find(std::string_view data, std::size_t from, std::string_view text) {
        if (from >= data.size()) return data.size();
        const void* hit =
            ::memmem(data.data() + from, data.size() - from, text.data(), text.size());
        return hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - data.data())
                   : data.size();
    }
    static std::size_t LineBegin(std::string_view data, std::size_t from, std::size_t hit) {
        const void* last = ::memrchr(data.data() + from, '\n', hit - from);
        return last ? static_cast<std::size_t>(static_cast<const char*>(last) - data.data()) + 1
                    : from;
    }
    static std::size_t LineEnd(std::string_view data, std::size_t hit) {
        std::size_t end = data.find('\n', hit);
        return end == NotFound ? data.size() : end;
    }

    int fd_;
    std::uint64_t size_;
    LogSink& sink_;
    const ParseProgress& progress_;
    std::vector<char> buffer_;
    std::size_t filled_ = 0;
    std::uint64_t done_ = 0;
    bool eof_ = false;
    bool started_ = false;
    bool skipping_ = false;
    std::string failure_;
};

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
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

#include "fragtally/core/Classify.h"

#include "fragtally/core/Tally.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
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

} // namespace

LineView ClassifyView(std::string_view line) {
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

LineClass ClassifyLine(std::string_view line) {
    LineView view = ClassifyView(line);
    return {view.kind, view.index, std::string(view.first), std::string(view.second)};
}

} // namespace fragtally

// SPDX-License-Identifier: GPL-3.0-or-later
#include "fragtally/core/Classify.h"

#include "fragtally/core/Bytes.h"
#include "fragtally/core/Tally.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <tuple>
#include <type_traits>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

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

// Every text of both tables, each once, grouped by their first two bytes and then by one more
// byte, the one that tells most of the group apart (" was pummeled by " from " was railed by ").
// One look at each space (and apostrophe) of a line finds the first occurrence of every text at
// once; classifying then follows the tables' order. Trying each text in turn would scan a line
// some thirty times.
class MessageTexts {
public:
    static constexpr std::size_t MaxTexts = 64; // a bit for each
    static_assert(2 * std::tuple_size_v<std::remove_cvref_t<decltype(KillMessages)>> +
                      std::tuple_size_v<std::remove_cvref_t<decltype(SuicideMessages)>> <=
                  MaxTexts);
    // A bit for each message of a table.
    static_assert(std::tuple_size_v<std::remove_cvref_t<decltype(KillMessages)>> <= 16 &&
                  std::tuple_size_v<std::remove_cvref_t<decltype(SuicideMessages)>> <= 16);

    // The texts a line holds, and where each first begins.
    struct Found {
        std::uint64_t texts = 0;              // bit t: text t occurs
        std::array<std::size_t, MaxTexts> at; // set only where the text's bit is
        bool Has(int t) const { return t < 0 || (texts >> t & 1) != 0; } // no text: always
    };

    MessageTexts() {
        slotOf_.fill(-1);
        for (std::size_t i = 0; i < KillMessages.size(); ++i) {
            lead_[i] = Add(KillMessages[i].lead);
            tail_[i] = KillMessages[i].tail.empty() ? -1 : Add(KillMessages[i].tail);
            killsLedBy_[static_cast<std::size_t>(lead_[i])] |= static_cast<std::uint16_t>(1u << i);
        }
        for (std::size_t i = 0; i < SuicideMessages.size(); ++i) {
            suicide_[i] = Add(SuicideMessages[i]);
            suicidesOf_[static_cast<std::size_t>(suicide_[i])] |=
                static_cast<std::uint16_t>(1u << i);
        }
        // The first bytes, each compared once per sixteen bytes of a line: the tables have two.
        if (firsts_.size() > firstBytes_.size()) throw std::logic_error("too many first bytes");
        firstBytes_.fill(firsts_[0]);
        std::copy(firsts_.begin(), firsts_.end(), firstBytes_.begin());
        // One list of candidates, in runs by first, second and key byte.
        for (std::size_t slot = 0; slot < firsts_.size(); ++slot)
            for (std::size_t second = 0; second < 256; ++second) {
                const std::vector<int>& group = lists_[slot][second];
                if (group.empty()) continue;
                Pair& pair = pairs_[slot][second];
                pair.key = KeyOf(group);
                pair.buckets = static_cast<std::uint16_t>(buckets_.size());
                for (std::size_t byte = 0; byte < 256; ++byte) {
                    Range& range = buckets_.emplace_back();
                    range.begin = static_cast<std::uint16_t>(candidates_.size());
                    for (int t : group)
                        if (static_cast<unsigned char>(Text(t)[pair.key]) == byte)
                            candidates_.push_back(MakeCandidate(t));
                    range.end = static_cast<std::uint16_t>(candidates_.size());
                }
            }
    }

    void FindAll(std::string_view line, Found& found) const {
        found.texts = 0;
        const char* data = line.data();
        const std::size_t size = line.size();
        // The texts that begin at i, where a text's first byte is.
        auto look = [&](std::size_t i) {
            if (i + 1 >= size) return;
            // Looked up only where the byte has a slot (never -1), which fits a byte.
            const std::size_t slot =
                static_cast<std::uint8_t>(slotOf_[static_cast<unsigned char>(data[i])]);
            const Pair pair = pairs_[slot][static_cast<unsigned char>(data[i + 1])];
            // Every text of the group is longer than its key's place.
            if (pair.buckets == NoBuckets || i + pair.key >= size) return;
            const Range range =
                buckets_[pair.buckets + static_cast<unsigned char>(data[i + pair.key])];
            if (range.begin == range.end) return;
            // The first eight bytes are compared as one word; only a match costs more.
            std::uint64_t word = 0;
            if (size - i >= 8)
                std::memcpy(&word, data + i, 8);
            else
                std::memcpy(&word, data + i, size - i);
            for (std::size_t c = range.begin; c < range.end; ++c) {
                const Candidate& candidate = candidates_[c];
                if ((word & candidate.mask) != candidate.prefix) continue;
                const std::size_t length = candidate.length;
                const std::uint64_t bit = std::uint64_t(1) << candidate.id;
                if ((found.texts & bit) != 0 || size - i < length) continue;
                if (length <= 8 ||
                    SameBytes(data + i + 8, texts_[candidate.id].data() + 8, length - 8)) {
                    found.texts |= bit;
                    found.at[candidate.id] = i;
                }
            }
        };
#ifdef __SSE2__
        if (size >= 16) {
            // Sixteen bytes at a time, a bit for each that begins a text; the last sixteen bytes
            // of the line end it, their bits of bytes looked at already shifted out.
            auto hits = [&](std::size_t at) {
                const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at));
                __m128i firsts = _mm_setzero_si128();
                for (char first : firstBytes_)
                    firsts = _mm_or_si128(firsts, _mm_cmpeq_epi8(bytes, _mm_set1_epi8(first)));
                return static_cast<unsigned>(_mm_movemask_epi8(firsts));
            };
            auto lookAll = [&](std::size_t at, unsigned bits) {
                for (; bits != 0; bits &= bits - 1)
                    look(at + static_cast<std::size_t>(std::countr_zero(bits)));
            };
            std::size_t i = 0;
            for (; i + 16 <= size; i += 16)
                lookAll(i, hits(i));
            if (i < size)
                lookAll(size - 16, hits(size - 16) >> (16 - (size - i)) << (16 - (size - i)));
            return;
        }
#endif
        for (std::size_t i = 0; i < size; ++i)
            if (slotOf_[static_cast<unsigned char>(data[i])] >= 0) look(i);
    }

    int Lead(std::size_t message) const {
        return lead_[message];
    }
    int Tail(std::size_t message) const {
        return tail_[message];
    }
    int SuicideText(std::size_t message) const {
        return suicide_[message];
    }
    // The kill messages that text t leads, and the suicide messages it is, a bit each by index.
    std::uint32_t KillsLedBy(std::size_t t) const {
        return killsLedBy_[t];
    }
    std::uint32_t SuicidesOf(std::size_t t) const {
        return suicidesOf_[t];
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
    static constexpr std::uint16_t NoBuckets = 0xFFFF;
    // The texts of one first and second byte: where their key byte lies, and their 256 runs of
    // candidates by it in buckets_.
    struct Pair {
        std::uint8_t key = 0;
        std::uint16_t buckets = NoBuckets;
    };

    std::string_view Text(int t) const {
        return texts_[static_cast<std::size_t>(t)];
    }

    // The place after the first two bytes, within the shortest text of the group, whose byte
    // tells most of the group's texts apart.
    std::uint8_t KeyOf(const std::vector<int>& group) const {
        std::size_t shortest = Text(group[0]).size();
        for (int t : group)
            shortest = std::min(shortest, Text(t).size());
        if (shortest <= 2) throw std::logic_error("a message text of two bytes");
        std::size_t best = 2, most = 0;
        for (std::size_t key = 2; key < shortest; ++key) {
            std::array<bool, 256> seen{};
            std::size_t distinct = 0;
            for (int t : group) {
                bool& byte = seen[static_cast<unsigned char>(Text(t)[key])];
                distinct += byte ? 0 : 1;
                byte = true;
            }
            if (distinct > most) {
                best = key;
                most = distinct;
            }
        }
        return static_cast<std::uint8_t>(best);
    }

    int Add(std::string_view text) {
        for (std::size_t t = 0; t < texts_.size(); ++t)
            if (texts_[t] == text) return static_cast<int>(t);
        auto& slot = slotOf_[static_cast<unsigned char>(text[0])];
        if (slot < 0) {
            slot = static_cast<std::int8_t>(firsts_.size());
            firsts_.push_back(text[0]);
            lists_.emplace_back();
            pairs_.emplace_back();
        }
        int id = static_cast<int>(texts_.size());
        texts_.push_back(text);
        lists_[static_cast<std::size_t>(slot)][static_cast<unsigned char>(text[1])].push_back(id);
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
    std::vector<char> firsts_;            // the distinct first bytes: a space, an apostrophe
    std::array<char, 2> firstBytes_;      // the same, as many as the scan of a line compares
    std::array<std::int8_t, 256> slotOf_; // a byte's place in firsts_, or -1
    std::vector<std::array<std::vector<int>, 256>> lists_; // per first byte, by the second
    std::vector<std::array<Pair, 256>> pairs_;             // the same, into buckets_
    std::vector<Range> buckets_;                           // into candidates_
    std::vector<Candidate> candidates_;
    std::array<int, 14> lead_{};
    std::array<int, 14> tail_{};
    std::array<int, 12> suicide_{};
    std::array<std::uint16_t, MaxTexts> killsLedBy_{};
    std::array<std::uint16_t, MaxTexts> suicidesOf_{};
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
    MessageTexts::Found found;
    texts.FindAll(line, found);
    if (found.texts == 0) return {};
    const auto length = static_cast<std::ptrdiff_t>(line.size());

    // The messages whose lead text, or whose suicide text, the line holds.
    std::uint32_t kills = 0, suicides = 0;
    for (std::uint64_t t = found.texts; t != 0; t &= t - 1) {
        kills |= texts.KillsLedBy(static_cast<std::size_t>(std::countr_zero(t)));
        suicides |= texts.SuicidesOf(static_cast<std::size_t>(std::countr_zero(t)));
    }
    // The first of them in the table's order whose tail is there too.
    for (; kills != 0; kills &= kills - 1) {
        const auto i = static_cast<std::size_t>(std::countr_zero(kills));
        if (!found.Has(texts.Tail(i))) continue;
        // The victim is what stands before the lead text less the "^7" behind it; the killer runs
        // from behind the lead text to the line's end less the tail text and its "^7".
        const auto p =
            static_cast<std::ptrdiff_t>(found.at[static_cast<std::size_t>(texts.Lead(i))]);
        const auto leadLength = static_cast<std::ptrdiff_t>(KillMessages[i].lead.size());
        const auto tailLength = static_cast<std::ptrdiff_t>(KillMessages[i].tail.size());
        LineView result{LineKind::KillOrCapture, static_cast<int>(i), {}, First(line, p - 2)};
        result.first = static_cast<int>(i) >= FirstCapture
                           ? result.second
                           : First(line.substr(static_cast<std::size_t>(p + leadLength)),
                                   length - p - leadLength - tailLength - 2);
        return result;
    }
    if (suicides != 0) {
        const auto i = static_cast<std::size_t>(std::countr_zero(suicides));
        const std::size_t q = found.at[static_cast<std::size_t>(texts.SuicideText(i))];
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

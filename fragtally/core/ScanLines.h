#pragma once
// The one scan over a chunk of the log that finds its lines of interest.

#include "game/Game.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace fragtally {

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
               std::memcmp(data + key - MarkerKey, Marker.data(), Marker.size()) == 0;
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

} // namespace fragtally

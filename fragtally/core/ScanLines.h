// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one scan over a chunk of the log that finds its lines of interest: a console log's, or a
// server's.

#include "fragtally/core/Bytes.h"
#include "fragtally/core/ServerLines.h"
#include "game/Game.h"

#include <array>
#include <bit>
#include <cstdint>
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
    auto is = [](__m128i bytes, char c) { return _mm_cmpeq_epi8(bytes, _mm_set1_epi8(c)); };
    auto bits = [](__m128i bytes) {
        return static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm_movemask_epi8(bytes)));
    };
    // What the bits below `end` (a line end's bit, or 64) and from `from` on hold of the line.
    auto take = [&](std::uint64_t carets, std::uint64_t keys, int first, int end) {
        const std::uint64_t below = end == 64 ? ~std::uint64_t(0) : (std::uint64_t(1) << end) - 1;
        const std::uint64_t range = below & ~((std::uint64_t(1) << first) - 1);
        caret = caret || (carets & range) != 0;
        for (std::uint64_t key = keys & range; key != 0; key &= key - 1)
            start = start || markerAt(i + static_cast<std::size_t>(std::countr_zero(key)));
    };
    for (; i + 64 + 2 <= to; i += 64) {
        std::uint64_t ends = 0, carets = 0, keys = 0;
        for (int part = 0; part < 4; ++part) {
            const char* p = data + i + 16 * part;
            const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 1));
            const __m128i after = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 2));
            const int shift = 16 * part;
            ends |= bits(is(here, '\n')) << shift;
            carets |= bits(_mm_and_si128(is(here, '^'), is(next, '7'))) << shift;
            keys |= bits(_mm_and_si128(_mm_and_si128(is(here, 'R'), is(next, '_')), is(after, 'I')))
                    << shift;
        }
        if ((carets | keys) == 0) {
            // Line ends alone: only the first can close a line of interest.
            if (ends == 0) continue;
            lineEnd(i + static_cast<std::size_t>(std::countr_zero(ends)));
            lineStart = i + 64 - static_cast<std::size_t>(std::countl_zero(ends));
            continue;
        }
        // Line by line: what lies before each line end, and after the last.
        int first = 0;
        for (; ends != 0; ends &= ends - 1) {
            const int end = std::countr_zero(ends);
            take(carets, keys, first, end);
            lineEnd(i + static_cast<std::size_t>(end));
            first = end + 1;
        }
        if (first < 64) take(carets, keys, first, 64);
    }
#endif
    for (; i < to; ++i)
        byte(i);
    if (lineStart < to) lineEnd(to);
}

// The lines of text[from, to), which begins at a line's start, that MayBeServerLine lets
// through: `line(begin, end)` for each, the end being its line end (or `to`), in order; lines
// longer than `maxLine` are passed over. A server's log is mostly short lines of no interest
// (items, scores, chat): their ends are found sixteen bytes at a time where the processor allows,
// each is judged by its clock and its first two letters, and the lines let through are gathered
// and handed on a few dozen at a time, so that no branch waits on a judgement.
template <class Line>
void ForEachServerLine(std::string_view text, std::size_t from, std::size_t to, std::size_t maxLine,
                       const Line& line) {
    const char* const data = text.data();
    // The clock of games.log at a glance; a line without one read as MayBeServerLine reads it.
    auto mayBe = [&](std::size_t begin, std::size_t end) -> bool {
        const std::string_view candidate(data + begin, end - begin);
        if (HasGameClock(candidate))
            return candidate.size() <= maxLine && MayBeServerKind(candidate[7], candidate[8]);
        return candidate.size() <= maxLine && MayBeServerLine(candidate);
    };
    std::size_t lineStart = from;
    std::size_t i = from;
#ifdef __SSE2__
    struct Found {
        std::size_t begin, end;
    };
    std::array<Found, 128> found; // room for a round's 64 lines after fewer than 64 kept
    std::size_t kept = 0;
    auto handOn = [&] {
        for (std::size_t k = 0; k < kept; ++k)
            line(found[k].begin, found[k].end);
        kept = 0;
    };
    const __m128i newline = _mm_set1_epi8('\n');
    for (; i + 64 <= to; i += 64) {
        std::uint64_t ends = 0;
        for (int part = 0; part < 4; ++part) {
            const __m128i bytes =
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i + 16 * part));
            ends |= static_cast<std::uint64_t>(static_cast<std::uint32_t>(
                        _mm_movemask_epi8(_mm_cmpeq_epi8(bytes, newline))))
                    << (16 * part);
        }
        for (; ends != 0; ends &= ends - 1) {
            const std::size_t end = i + static_cast<std::size_t>(std::countr_zero(ends));
            found[kept] = {lineStart, end};
            kept += mayBe(lineStart, end) ? 1 : 0;
            lineStart = end + 1;
        }
        if (kept >= 64) handOn();
    }
    handOn();
#endif
    for (; i < to; ++i) {
        if (data[i] != '\n') continue;
        if (mayBe(lineStart, i)) line(lineStart, i);
        lineStart = i + 1;
    }
    if (lineStart < to && mayBe(lineStart, to)) line(lineStart, to);
}

} // namespace fragtally

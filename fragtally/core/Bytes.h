// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Bytes as the data files and the log hold them: little-endian numbers, whatever the processor's
// own order, and short runs of text compared a word at a time.

#include <cstdint>
#include <cstring>
#include <string>

namespace fragtally {

inline std::int32_t ReadLE32(const char* bytes) {
    const auto* b = reinterpret_cast<const unsigned char*>(bytes);
    return static_cast<std::int32_t>(
        static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 |
        static_cast<std::uint32_t>(b[2]) << 16 | static_cast<std::uint32_t>(b[3]) << 24);
}

inline void StoreLE32(char* at, std::int32_t value) {
    const auto v = static_cast<std::uint32_t>(value);
    at[0] = static_cast<char>(v & 0xFF);
    at[1] = static_cast<char>(v >> 8 & 0xFF);
    at[2] = static_cast<char>(v >> 16 & 0xFF);
    at[3] = static_cast<char>(v >> 24 & 0xFF);
}

inline void AppendLE32(std::string& out, std::int32_t value) {
    char bytes[4];
    StoreLE32(bytes, value);
    out.append(bytes, sizeof bytes); // one append: a file holds many of these
}

inline std::string EncodeLE32(std::int32_t value) {
    std::string out;
    AppendLE32(out, value);
    return out;
}

// Whether the `size` bytes at a and b are the same, eight at a time, the last eight (or four)
// overlapping those before rather than taken byte by byte: the texts compared (message texts,
// names, means of death) are a few dozen bytes long, shorter than a call to compare them is worth,
// and of every length.
inline bool SameBytes(const char* a, const char* b, std::size_t size) {
    const auto same = [](const char* x, const char* y, auto word) {
        std::memcpy(&word, x, sizeof word);
        decltype(word) other;
        std::memcpy(&other, y, sizeof other);
        return word == other;
    };
    if (size >= 8) {
        for (std::size_t i = 0; i + 8 < size; i += 8)
            if (!same(a + i, b + i, std::uint64_t{})) return false;
        return same(a + size - 8, b + size - 8, std::uint64_t{});
    }
    if (size >= 4)
        return same(a, b, std::uint32_t{}) && same(a + size - 4, b + size - 4, std::uint32_t{});
    for (; size > 0; --size)
        if (*a++ != *b++) return false;
    return true;
}

inline void AppendLE64(std::string& out, std::uint64_t value) {
    AppendLE32(out, static_cast<std::int32_t>(value & 0xFFFFFFFF));
    AppendLE32(out, static_cast<std::int32_t>(value >> 32));
}

} // namespace fragtally

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A digest of lines in their order, taken a stretch at a time: a stretch's digest followed by
// the next stretch's gives the digest of both, wherever the stretches were cut. Every line of a
// server's games is added on the worker that reads it: the adding is inline.

#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace fragtally {

class LineDigest {
public:
    void Add(std::string_view line) {
        sum_ = sum_ * Base + HashLine(line);
        ++lines_;
    }
    void Append(const LineDigest& next) {
        sum_ = sum_ * Power(Base, next.lines_) + next.sum_;
        lines_ += next.lines_;
    }
    std::uint64_t Value() const { return Mix(sum_ ^ Mix(lines_)); }
    std::uint64_t Lines() const { return lines_; }

private:
    static constexpr std::uint64_t Base = 0x9E3779B97F4A7C15ull; // odd: every power of it is too

    static std::uint64_t Mix(std::uint64_t h) {
        h ^= h >> 33;
        h *= 0xFF51AFD7ED558CCDull;
        h ^= h >> 33;
        h *= 0xC4CEB9FE1A85EC53ull;
        return h ^ h >> 33;
    }

    // Up to eight bytes as a little-endian number, whatever the processor's order: a digest in
    // a file reads the same everywhere.
    static std::uint64_t Word(const char* bytes, std::size_t n) {
        std::uint64_t word = 0;
        if constexpr (std::endian::native == std::endian::little) {
            if (n == 8) {
                std::memcpy(&word, bytes, 8);
                return word;
            }
        }
        for (std::size_t i = n; i-- > 0;)
            word = word << 8 | static_cast<unsigned char>(bytes[i]);
        return word;
    }

    // The last `n` bytes of a line (fewer than eight) as Word reads them: on a little-endian
    // processor by one load of the line's last eight bytes where it has as many.
    static std::uint64_t TailWord(std::string_view line, std::size_t n) {
        if (n == 0) return 0;
        if constexpr (std::endian::native == std::endian::little) {
            if (line.size() >= 8) {
                std::uint64_t last;
                std::memcpy(&last, line.data() + line.size() - 8, 8);
                return last >> (8 * (8 - n));
            }
        }
        return Word(line.data() + line.size() - n, n);
    }

    // Every word stirred in by a multiply and a shift, the whole mixed at the end.
    static std::uint64_t HashLine(std::string_view line) {
        std::uint64_t h = line.size() * Base;
        std::size_t i = 0;
        for (; i + 8 <= line.size(); i += 8) {
            h = (h ^ Word(line.data() + i, 8)) * 0xFF51AFD7ED558CCDull;
            h ^= h >> 32;
        }
        return Mix(h ^ TailWord(line, line.size() - i));
    }

    static std::uint64_t Power(std::uint64_t base, std::uint64_t exponent) {
        std::uint64_t result = 1;
        for (; exponent != 0; exponent >>= 1, base *= base)
            if (exponent & 1) result *= base;
        return result;
    }

    std::uint64_t sum_ = 0; // the lines' hashes as the digits of a number in base Base
    std::uint64_t lines_ = 0;
};

} // namespace fragtally

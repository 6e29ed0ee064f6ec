// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A 64-bit digest of bytes, to tell whether what a file was made from has changed since: fast
// rather than secure (nobody gains by making two inputs collide).

#include <cstdint>
#include <cstring>
#include <string_view>

namespace fragtally {

class Digest {
public:
    Digest& Add(std::string_view bytes) {
        std::size_t i = 0;
        for (; i + 8 <= bytes.size(); i += 8) {
            std::uint64_t word;
            std::memcpy(&word, bytes.data() + i, 8);
            Mix(word);
        }
        std::uint64_t tail = 0;
        if (i < bytes.size()) std::memcpy(&tail, bytes.data() + i, bytes.size() - i);
        Mix(tail ^ static_cast<std::uint64_t>(bytes.size()) << 56);
        return *this;
    }
    Digest& Add(std::uint64_t value) {
        Mix(value);
        return *this;
    }
    std::uint64_t Value() const {
        std::uint64_t h = state_;
        h ^= h >> 33;
        h *= 0xFF51AFD7ED558CCDull;
        h ^= h >> 33;
        return h;
    }

private:
    void Mix(std::uint64_t word) {
        state_ = (state_ ^ word) * 0x9E3779B97F4A7C15ull;
        state_ ^= state_ >> 29;
    }
    std::uint64_t state_ = 0xCBF29CE484222325ull;
};

} // namespace fragtally

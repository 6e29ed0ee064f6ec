/*
 * Turns integers into bytes and back by shifts alone, with all the writing done by StoreLE32; a
 * caller of ReadLE32 or StoreLE32 must see that four bytes are there.
 */
#pragma once
// Numbers as the data files hold them: little-endian, whatever the processor's own order.

#include <cstdint>
#include <string>

namespace fragtally {

inline std::int32_t ReadLE32(const char* bytes) {
    // Read as unsigned, or a byte such as 0xFF would be sign-extended over the bytes above it.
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

inline void AppendLE64(std::string& out, std::uint64_t value) {
    // The low half goes first, so that the eight bytes are little-endian as a whole: 1 becomes 01
    // and seven zero bytes.
    AppendLE32(out, static_cast<std::int32_t>(value & 0xFFFFFFFF));
    AppendLE32(out, static_cast<std::int32_t>(value >> 32));
}

} // namespace fragtally

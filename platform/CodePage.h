#pragma once
// The 8-bit code page (Windows-1252) on the plain C++ side, for readers that meet Unicode
// characters in files (RTF's \uN) and must store them as bytes.

#include <optional>

namespace platform {

// The Windows-1252 byte of a Unicode code point, or nothing when the code page has none.
std::optional<char> Cp1252FromUnicode(char32_t code);

} // namespace platform

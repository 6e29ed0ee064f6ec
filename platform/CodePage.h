// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The 8-bit code page (Windows-1252): the programs keep text as its bytes; readers that meet
// Unicode characters in files (RTF's \uN) and the windows' QString crossing convert with it.

#include <optional>

namespace platform {

// The Windows-1252 byte of a Unicode code point, or nothing when the code page has none.
std::optional<char> Cp1252FromUnicode(char32_t code);

// The Unicode character of a Windows-1252 byte. Unassigned bytes give the C1 control of the same
// value, so every byte survives a round trip.
char16_t Cp1252ToUnicode(unsigned char byte);

} // namespace platform

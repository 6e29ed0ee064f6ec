// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The name line in a game configuration file: Save replaces every "seta name" line of the file
// with one built from the FunCode, or appends one, and keeps every other line as it was.

#include "platform/Result.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace chromatag {

// Its first nine characters, letters lower-cased, are "seta name" (an indented line is not).
bool IsNameLine(std::string_view line);

// seta name "<FunCode>", nothing inside escaped.
std::string MakeNameLine(std::string_view funCode);

// Every name line replaced by the new one; one appended when there was none.
void PutNameLine(std::vector<std::string>& lines, std::string_view funCode);

// Reads `file` as configuration text (a missing file is empty), puts the name line and writes it
// back with CR LF after every line. A file that cannot be read fails with "Cannot open file %s",
// one that cannot be written with "Cannot create file %s"; the file is then as it was.
platform::Status SaveNameLine(const std::filesystem::path& file, std::string_view funCode);

} // namespace chromatag

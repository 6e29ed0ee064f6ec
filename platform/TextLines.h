// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Text files as the programs read and write them, line by line.

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// A line ends at CR, LF or the pair CR LF; a zero byte ends the whole text; a last line without
// an ending still counts, and an ending after the last line adds no empty line.
std::vector<std::string> SplitLines(std::string_view text);

// Every line, the last included, followed by CR LF.
std::string JoinLinesCrLf(const std::vector<std::string>& lines);

// The text without the blanks and tabs at its two ends.
constexpr std::string_view TrimBlanks(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") + 1 - first);
}

} // namespace platform

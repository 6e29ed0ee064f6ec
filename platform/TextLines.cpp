// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/TextLines.h"

namespace platform {

// Cuts text into lines at CR, LF or CR LF, stopping at the first NUL, and joins lines with CR LF
// after each.
std::vector<std::string> SplitLines(std::string_view text) {
    if (size_t zero = text.find('\0'); zero != std::string_view::npos) text = text.substr(0, zero);
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            lines.emplace_back(text.substr(start));
            break;
        }
        lines.emplace_back(text.substr(start, end - start));
        // CR LF is one break, so it yields no empty line between; a break at the very end adds no
        // line either.
        start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
    return lines;
}

std::string JoinLinesCrLf(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line;
        text += "\r\n";
    }
    return text;
}

} // namespace platform

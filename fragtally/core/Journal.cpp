// SPDX-License-Identifier: GPL-3.0-or-later
#include "fragtally/core/Journal.h"

#include <charconv>

namespace fragtally {

namespace {

// Writes the journal of a pass as lines of text and reads it back. EncodeJournal puts down the
// header, the marks before and after, the log's device and inode, and two paths. DecodeJournal
// takes the same lines in the same order, each helper cutting what it has read off the front of
// the text. Anything missing, out of order or left over gives no journal at all.
constexpr std::string_view JournalHeader = "fragtally pass";

// Skips blanks, reads one number and leaves the rest: " 12 3400" gives 12 and leaves " 3400". A
// number too large for its type fails.
template <class Number> bool ReadNumber(std::string_view& text, Number& value) {
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc()) return false;
    text.remove_prefix(static_cast<std::size_t>(end - text.data()));
    return true;
}

// The rest of the line after `word`; false when the line does not begin with it.
bool Line(std::string_view& text, std::string_view word, std::string_view& rest) {
    // A last line without its line end is refused, as a text cut short would have.
    const std::size_t end = text.find('\n');
    if (end == std::string_view::npos || text.substr(0, word.size()) != word) return false;
    rest = text.substr(word.size(), end - word.size());
    text.remove_prefix(end + 1);
    return true;
}

// A path may hold any byte, a line end too: it goes with its length.
std::string PathLine(std::string_view word, const std::string& path) {
    return std::string(word) + " " + std::to_string(path.size()) + " " + path + "\n";
}

// Reads what PathLine wrote. The length decides where the path ends, so for a length of 4 a line
// end among those four bytes belongs to the path, and the fifth byte must be the closing line end.
bool ReadPath(std::string_view& text, std::string_view word, std::string& path) {
    if (text.substr(0, word.size() + 1) != std::string(word) + " ") return false;
    text.remove_prefix(word.size());
    std::size_t length = 0;
    if (!ReadNumber(text, length) || text.substr(0, 1) != " ") return false;
    text.remove_prefix(1);
    // The size is compared first, which keeps the look at text[length] within the text.
    if (text.size() <= length || text[length] != '\n') return false;
    path = text.substr(0, length);
    text.remove_prefix(length + 1);
    return true;
}

} // namespace

std::string EncodeJournal(const Journal& j) {
    return std::string(JournalHeader) + "\nbefore " + std::to_string(j.before.games) + " " +
           std::to_string(j.before.end) + "\nafter " + std::to_string(j.after.games) + " " +
           std::to_string(j.after.end) + "\nlog " + std::to_string(j.device) + " " +
           std::to_string(j.inode) + "\n" + PathLine("from", j.logPath) +
           PathLine("archived", j.archivedAs);
}

// The header line must match whole: Line accepts any line that begins with the word, so the rest
// has to be empty.
std::optional<Journal> DecodeJournal(std::string_view text) {
    Journal j;
    std::string_view header, before, after, log;
    if (!Line(text, JournalHeader, header) || !header.empty() || !Line(text, "before", before) ||
        !Line(text, "after", after) || !Line(text, "log", log))
        return std::nullopt;
    // Two numbers a line and nothing after them.
    if (!ReadNumber(before, j.before.games) || !ReadNumber(before, j.before.end) ||
        !before.empty() || !ReadNumber(after, j.after.games) || !ReadNumber(after, j.after.end) ||
        !after.empty() || !ReadNumber(log, j.device) || !ReadNumber(log, j.inode) || !log.empty())
        return std::nullopt;
    if (!ReadPath(text, "from", j.logPath) || !ReadPath(text, "archived", j.archivedAs) ||
        !text.empty())
        return std::nullopt;
    return j;
}

} // namespace fragtally

#pragma once
// A list of names kept in one line of text, separated by commas, with double quotes around an
// item that holds a separator or a quote.

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// An empty list is the empty text, a list of one empty item is "" (two quotes); otherwise the
// items joined by commas, an item holding a byte up to 0x20, a quote or a comma quoted with its
// quotes doubled.
std::string WriteCommaText(const std::vector<std::string>& items);

// Unquoted spaces separate items just as commas do; two commas in a row give an empty item; a
// quote that is never closed runs to the end of the text.
std::vector<std::string> ReadCommaText(std::string_view text);

} // namespace platform

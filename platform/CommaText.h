// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A list of names kept in one line of text, separated by commas, with double quotes around an
// item that holds a separator or a quote.

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The items joined by commas, an item holding a byte up to 0x20, a quote or a comma quoted with
// its quotes doubled. An empty list is the empty text; an empty last item is "" (two quotes),
// since a comma at the end of the text reads as no item at all: whatever is written reads back
// as the same items.
std::string WriteCommaText(const std::vector<std::string>& items);

// Unquoted spaces separate items just as commas do; two commas in a row give an empty item; a
// quote that is never closed runs to the end of the text.
std::vector<std::string> ReadCommaText(std::string_view text);

} // namespace platform

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// HTML from the log's bytes: texts in UTF-8 with markup characters escaped, and player names in
// the game's colours with the exact name as their tooltip.

#include <string>
#include <string_view>

namespace fragtally {

// Appends `bytes` (the game's 8-bit code page) as HTML text or attribute value. Bytes that HTML
// may not carry are shown as what they are: a control byte as its picture (U+2400 on), a byte
// the code page leaves unassigned as U+FFFD.
void AppendHtml(std::string& out, std::string_view bytes);
std::string Html(std::string_view bytes);

// Appends text the user gave as UTF-8 (a site's title), escaped the same way; a byte that is not
// part of a UTF-8 character shows as U+FFFD.
void AppendHtmlUtf8(std::string& out, std::string_view text);

// The visible name in its colours, as spans of the classes c0 to c7 (the default white bare); an
// empty visible name shows as "(no name)".
void AppendColouredName(std::string& out, std::string_view name);

// The name as a link to `href` (none: a plain span), coloured, the exact name its tooltip.
void AppendName(std::string& out, std::string_view name, std::string_view href = {});

} // namespace fragtally

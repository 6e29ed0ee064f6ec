// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Names and texts as other programs read them: the log's bytes are in the game's 8-bit code page
// (Windows-1252); JSON and HTML carry them as UTF-8, CSV as they stand.

#include "fragtally/core/Tally.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace fragtally {

void AppendUtf8(std::string& out, std::uint32_t code);

// A JSON string of the bytes, quoted; controls escaped.
std::string JsonString(std::string_view bytes);
// "kills":{...},"suicides":{...}: the counters by their titles, the suicides in the window's order.
std::string JsonCounters(const KillCounters& kills, const SuicideCounters& suicides);

// A CSV field as spreadsheets read it: quoted only where it holds a comma, a quote or a line end.
std::string CsvField(std::string_view text);

} // namespace fragtally

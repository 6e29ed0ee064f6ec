// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Lines of fields apart by tabs, as fragtally's small text files beside games.dat hold them: a
// field may hold any byte, those that would end it (a tab, a line end, any control byte) and
// the percent sign written as "%" and two hex digits.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fragtally {

std::string EscapeField(std::string_view bytes);
// The same, appended to `out`: a file of many lines is written without a string for each field.
void AppendField(std::string& out, std::string_view bytes);
// Nothing for a field with a "%" not followed by two hex digits.
std::optional<std::string> UnescapeField(std::string_view field);

// The fields of one line (its line end removed), apart by tabs, each still escaped.
std::vector<std::string_view> SplitFields(std::string_view line);

} // namespace fragtally

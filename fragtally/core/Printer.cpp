// SPDX-License-Identifier: GPL-3.0-or-later
#include "fragtally/core/Printer.h"

#include <array>
#include <utility>

namespace fragtally {

// Turns a --format value into a Format, and a Format into the printer that writes to `out`. Names
// match exactly, so "CSV" gives nothing.
std::optional<Format> FormatNamed(std::string_view name) {
    static constexpr std::array<std::pair<std::string_view, Format>, 3> Names{{
        {"text", Format::Text},
        {"csv", Format::Csv},
        {"json", Format::Json},
    }};
    for (const auto& [text, format] : Names)
        if (text == name) return format;
    return std::nullopt;
}

std::unique_ptr<Printer> MakePrinter(Format format, std::ostream& out) {
    switch (format) {
    case Format::Csv:
        return MakeCsvPrinter(out);
    case Format::Json:
        return MakeJsonPrinter(out);
    case Format::Text:
        break;
    }
    // Text breaks out of the switch to here, so every path returns a printer.
    return MakeTextPrinter(out);
}

} // namespace fragtally

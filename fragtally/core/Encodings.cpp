// SPDX-License-Identifier: GPL-3.0-or-later
#include "fragtally/core/Encodings.h"

#include "platform/CodePage.h"

namespace fragtally {

// Writes one to three bytes, enough for codes up to 0xFFFF. JsonString passes in characters of
// Windows-1252, which all lie below that. The euro sign, byte 0x80 there, is code 0x20AC and comes
// out as E2 82 AC.
void AppendUtf8(std::string& out, std::uint32_t code) {
    if (code < 0x80) {
        out.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
        out.push_back(static_cast<char>(0xC0 | code >> 6));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xE0 | code >> 12));
        out.push_back(static_cast<char>(0x80 | (code >> 6 & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
}

std::string JsonString(std::string_view bytes) {
    std::string out = "\"";
    for (char c : bytes) {
        auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20) {
            static constexpr char Hex[] = "0123456789abcdef";
            out += "\\u00";
            out += Hex[byte >> 4];
            out += Hex[byte & 0xF];
        } else {
            AppendUtf8(out, platform::Cp1252ToUnicode(byte));
        }
    }
    return out + "\"";
}

std::string JsonCounters(const KillCounters& kills, const SuicideCounters& suicides) {
    std::string out = "\"kills\":{";
    for (std::size_t i = 0; i < KillCount; ++i)
        out += (i ? "," : "") + JsonString(KillTitles[i]) + ":" + std::to_string(kills[i]);
    out += "},\"suicides\":{";
    // The one column number picks both the title and the counter, so they stay matched whatever
    // order SuicideColumns gives.
    for (std::size_t i = 0; i < SuicideCount; ++i)
        out += (i ? "," : "") + JsonString(SuicideTitles[SuicideColumns[i]]) + ":" +
               std::to_string(suicides[SuicideColumns[i]]);
    return out + "}";
}

std::string CsvField(std::string_view text) {
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
    std::string out = "\"";
    for (char c : text) {
        // A quote inside a quoted field is doubled: a"b becomes "a""b".
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

} // namespace fragtally

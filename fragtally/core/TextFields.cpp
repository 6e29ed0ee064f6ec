// SPDX-License-Identifier: GPL-3.0-or-later
#include "fragtally/core/TextFields.h"

namespace fragtally {

namespace {

// Writes byte strings as fields of a tab-separated line and reads them back. AppendField escapes
// control bytes, DEL and the percent sign as "%" and two hex digits, so an escaped field holds no
// tab or line break; SplitFields can therefore cut at tabs first, and UnescapeField then decodes
// each piece.
constexpr char Hex[] = "0123456789ABCDEF";

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

} // namespace

std::string EscapeField(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    AppendField(out, bytes);
    return out;
}

void AppendField(std::string& out, std::string_view bytes) {
    for (char c : bytes) {
        // As a signed char, a byte from 0x80 up would be negative and pass for a control byte;
        // unsigned, it is copied unchanged.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F || c == '%') {
            out += '%';
            out += Hex[byte >> 4];
            out += Hex[byte & 0xF];
        } else {
            out += c;
        }
    }
}

std::optional<std::string> UnescapeField(std::string_view field) {
    std::string out;
    out.reserve(field.size());
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field[i] != '%') {
            out += field[i];
            continue;
        }
        // An escape takes three characters, so a field ending in "%4" is refused, not read past
        // its end.
        if (field.size() - i < 3) return std::nullopt;
        const int high = HexValue(field[i + 1]), low = HexValue(field[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        out += static_cast<char>(high << 4 | low);
        i += 2;
    }
    return out;
}

std::vector<std::string_view> SplitFields(std::string_view line) {
    std::vector<std::string_view> fields;
    for (;;) {
        const std::size_t tab = line.find('\t');
        fields.push_back(line.substr(0, tab));
        // An empty line gives one empty field, and a trailing tab gives an empty last one.
        if (tab == std::string_view::npos) return fields;
        line.remove_prefix(tab + 1);
    }
}

} // namespace fragtally

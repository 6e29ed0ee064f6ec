// SPDX-License-Identifier: GPL-3.0-or-later
#include "fragtally/core/Html.h"

#include "fragtally/core/Encodings.h"
#include "game/ColourCodes.h"
#include "platform/CodePage.h"

namespace fragtally {

namespace {

// An ASCII character as HTML text: markup escaped, controls as their pictures.
void AppendAscii(std::string& out, char c) {
    // Both kinds of quote are escaped as well, because AppendName puts the same text inside a
    // quoted attribute.
    switch (c) {
    case '&':
        out += "&amp;";
        return;
    case '<':
        out += "&lt;";
        return;
    case '>':
        out += "&gt;";
        return;
    case '"':
        out += "&quot;";
        return;
    case '\'':
        out += "&#39;";
        return;
    default:
        break;
    }
    // Unsigned, or bytes from 0x80 up could compare as negative. A control is added to 0x2400, so
    // a line end, 0x0A, becomes U+240A; 0x7F lies outside that row and has its own picture,
    // U+2421.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20)
        AppendUtf8(out, 0x2400u + byte);
    else if (byte == 0x7F)
        AppendUtf8(out, 0x2421u);
    else
        out += c;
}

// The length of the UTF-8 character that begins `text`, or 0 where none does.
std::size_t Utf8Length(std::string_view text) {
    // The text must not be empty.
    const auto lead = static_cast<unsigned char>(text[0]);
    const std::size_t length = lead >= 0xF0 && lead < 0xF5   ? 4
                               : lead >= 0xE0                ? 3
                               : lead >= 0xC2 && lead < 0xE0 ? 2
                                                             : 0;
    if (length == 0 || length > text.size()) return 0;
    for (std::size_t i = 1; i < length; ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) return 0;
    // The length is at least 2 here, so there is a second byte to look at.
    const auto second = static_cast<unsigned char>(text[1]);
    if (lead == 0xE0 && second < 0xA0) return 0;  // overlong
    if (lead == 0xED && second >= 0xA0) return 0; // a surrogate
    if (lead == 0xF0 && second < 0x90) return 0;  // overlong
    if (lead == 0xF4 && second >= 0x90) return 0; // past U+10FFFF
    return length;
}

} // namespace

// A bad byte is replaced alone and reading goes on with the next one, so a broken character does
// not swallow the text after it: E2 82 41 gives U+FFFD twice and then A. Each round removes at
// least one byte, which ends the loop.
void AppendHtmlUtf8(std::string& out, std::string_view text) {
    while (!text.empty()) {
        if (static_cast<unsigned char>(text[0]) < 0x80) {
            AppendAscii(out, text[0]);
            text.remove_prefix(1);
        } else if (const std::size_t length = Utf8Length(text)) {
            out.append(text.substr(0, length));
            text.remove_prefix(length);
        } else {
            AppendUtf8(out, 0xFFFDu);
            text.remove_prefix(1);
        }
    }
}

void AppendHtml(std::string& out, std::string_view bytes) {
    for (char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            AppendAscii(out, c);
        } else {
            const char16_t code = platform::Cp1252ToUnicode(byte);
            // The characters that Windows-1252 assigns to bytes from 0x80 up all lie at U+00A0 or
            // above, as U+20AC for 0x80, so a lower code means an unassigned byte.
            AppendUtf8(out, code < 0xA0 ? 0xFFFDu : code);
        }
    }
}

std::string Html(std::string_view bytes) {
    std::string out;
    AppendHtml(out, bytes);
    return out;
}

// The name is split into runs of one colour, and each run is escaped by itself, so the span tags
// are not escaped with the text.
void AppendColouredName(std::string& out, std::string_view name) {
    const std::vector<game::ColourRun> runs = game::ColourRuns(name);
    // No runs means that nothing of the name would be visible, and a link around it would have no
    // text.
    if (runs.empty()) {
        out += "<i>(no name)</i>";
        return;
    }
    for (const game::ColourRun& run : runs) {
        if (run.digit == game::DefaultColourDigit) {
            AppendHtml(out, run.text);
            continue;
        }
        out += "<span class=\"c";
        out += run.digit;
        out += "\">";
        AppendHtml(out, run.text);
        out += "</span>";
    }
}

void AppendName(std::string& out, std::string_view name, std::string_view href) {
    if (href.empty()) {
        out += "<span class=\"name\" title=\"";
    } else {
        out += "<a class=\"name\" href=\"";
        out += href;
        out += "\" title=\"";
    }
    AppendHtml(out, name);
    out += "\">";
    AppendColouredName(out, name);
    // Must make the same choice as the opening tag above.
    out += href.empty() ? "</span>" : "</a>";
}

} // namespace fragtally

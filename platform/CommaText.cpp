// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/CommaText.h"

namespace platform {

namespace {

// The zero byte is left out, and bytes from 0x80 up fail one of the two tests whether char is
// signed or not.
bool IsBlank(char c) {
    return c >= '\x01' && c <= ' ';
}
bool EndsUnquoted(char c) {
    // Without the cast a signed char would put 0xE9 below the space and end the item there.
    return static_cast<unsigned char>(c) <= ' ' || c == ',';
}

bool NeedsQuotes(std::string_view item) {
    for (char c : item)
        if (EndsUnquoted(c) || c == '"') return true;
    return false;
}

} // namespace

std::string WriteCommaText(const std::vector<std::string>& items) {
    std::string text;
    for (size_t i = 0; i < items.size(); ++i) {
        if (i > 0) text.push_back(',');
        const bool last = i + 1 == items.size();
        // An empty item before the last needs no quotes: a, nothing and b are written as a,,b.
        if (!NeedsQuotes(items[i]) && !(last && items[i].empty())) {
            text += items[i];
            continue;
        }
        text.push_back('"');
        for (char c : items[i]) {
            if (c == '"') text.push_back('"');
            text.push_back(c);
        }
        text.push_back('"');
    }
    return text;
}

std::vector<std::string> ReadCommaText(std::string_view text) {
    // A zero byte ends the text: it is neither an item's byte nor a blank to skip, so reading on
    // past it would never move.
    if (size_t zero = text.find('\0'); zero != std::string_view::npos) text = text.substr(0, zero);
    std::vector<std::string> items;
    size_t i = 0;
    auto skipBlanks = [&] {
        while (i < text.size() && IsBlank(text[i]))
            ++i;
    };
    skipBlanks();
    while (i < text.size()) {
        std::string item;
        if (text[i] == '"') {
            for (++i; i < text.size(); ++i) {
                if (text[i] != '"') {
                    item.push_back(text[i]);
                } else if (i + 1 < text.size() && text[i + 1] == '"') {
                    item.push_back('"');
                    ++i;
                } else {
                    ++i;
                    break;
                }
            }
        } else {
            while (i < text.size() && !EndsUnquoted(text[i]))
                item.push_back(text[i++]);
        }
        // Each pass moves on, even for an empty item: with blanks skipped and zero bytes cut off,
        // an unquoted item is empty only at a comma, which is taken below.
        items.push_back(std::move(item));
        skipBlanks();
        // At most one comma is taken per item, so the second one in a,,b yields the empty item,
        // while a blank alone separates without any.
        if (i < text.size() && text[i] == ',') {
            ++i;
            skipBlanks();
        }
    }
    return items;
}

} // namespace platform

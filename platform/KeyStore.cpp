// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/KeyStore.h"

#include "platform/Ascii.h"
#include "platform/TextLines.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace platform {

namespace {

constexpr std::string_view Header = "REGEDIT4";
constexpr std::string_view Root = "HKEY_CURRENT_USER";

// A quoted text of the export: `text` starts after the opening quote. \\ and \" stand for the
// character behind the backslash; any other backslash stands for itself, so a hand-written
// Windows path reads as written. Gives the text and what follows the closing quote.
std::optional<std::pair<std::string, std::string_view>> Unquote(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') return std::pair{out, text.substr(i + 1)};
        // A lone backslash, as in "C:\games", falls through and stays. Right before the closing
        // quote it has to be doubled: "C:\" takes the quote as text and then finds no end. The
        // length test keeps the look ahead inside the view.
        if (c == '\\' && i + 1 < text.size() && (text[i + 1] == '\\' || text[i + 1] == '"'))
            out += text[++i];
        else
            out += c;
    }
    return std::nullopt;
}

// Escapes just the two characters that Unquote unescapes, so C:\games is written C:\\games and
// reads back the same.
std::string Quote(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '\\' || c == '"') out += '\\';
        out += c;
    }
    return out + '"';
}

// "01,ff, 0a" (blanks allowed around the commas); an empty list is no bytes.
std::optional<std::string> HexBytes(std::string_view list) {
    std::string bytes;
    list = TrimBlanks(list);
    if (list.empty()) return bytes;
    size_t start = 0;
    for (;;) {
        // With no comma left, find gives npos and the minimum turns it into the end of the list,
        // which marks the last item.
        const size_t comma = std::min(list.find(',', start), list.size());
        const std::string_view item = TrimBlanks(list.substr(start, comma - start));
        unsigned value = 0;
        auto [end, ec] = std::from_chars(item.data(), item.data() + item.size(), value, 16);
        // One or two hex digits keep the value within a byte. An empty item is refused, so
        // "01,,02" and "01," both fail: after the last comma `start` equals the list's size and
        // the item there is empty.
        if (item.empty() || item.size() > 2 || ec != std::errc() ||
            end != item.data() + item.size())
            return std::nullopt;
        bytes += static_cast<char>(value);
        if (comma == list.size()) return bytes;
        start = comma + 1;
    }
}

// The data behind "=": a text, a DWORD or a list of bytes of some type.
std::optional<std::pair<std::uint32_t, std::string>> ParseData(std::string_view data) {
    if (data.starts_with('"')) {
        auto text = Unquote(data.substr(1));
        if (!text || !TrimBlanks(text->second).empty()) return std::nullopt;
        // The quoted form leaves out the terminating NUL that KeyValue keeps in its data, so it is
        // added here and FormatData takes it off again.
        return std::pair{RegSz, text->first + '\0'};
    }
    if (StartsWithIgnoringAsciiCase(data, "dword:")) {
        const std::string_view digits = TrimBlanks(data.substr(6));
        std::uint32_t value = 0;
        auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
        // Fewer than 8 digits will do: "dword:64" is 100. from_chars stops at the first character
        // that is no hex digit, so the test of `end` refuses trailing text.
        if (digits.empty() || digits.size() > 8 || ec != std::errc() ||
            end != digits.data() + digits.size())
            return std::nullopt;
        // Lowest byte first, whatever the machine's own order: 0x00000064 becomes 64 00 00 00.
        std::string bytes;
        for (int shift = 0; shift < 32; shift += 8)
            bytes += static_cast<char>((value >> shift) & 0xFF);
        return std::pair{RegDword, bytes};
    }
    if (!StartsWithIgnoringAsciiCase(data, "hex")) return std::nullopt;
    data.remove_prefix(3);
    // Plain "hex:" means REG_BINARY. A number in brackets, itself hexadecimal, replaces that:
    // "hex(b):" is type 11. It is not checked against the known types, so a value of an unknown
    // type survives a rewrite.
    std::uint32_t type = RegBinary;
    if (data.starts_with('(')) {
        const size_t close = data.find(')');
        if (close == std::string_view::npos) return std::nullopt;
        const std::string_view number = data.substr(1, close - 1);
        auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), type, 16);
        if (number.empty() || ec != std::errc() || end != number.data() + number.size())
            return std::nullopt;
        data.remove_prefix(close + 1);
    }
    if (!data.starts_with(':')) return std::nullopt;
    std::optional<std::string> bytes = HexBytes(data.substr(1));
    if (!bytes) return std::nullopt;
    return std::pair{type, *bytes};
}

// `"name"=data` or `@=data`.
std::optional<KeyValue> ParseValue(std::string_view line) {
    // For "@" the name stays empty, which is how KeyValue marks the default value.
    KeyValue value;
    std::string_view rest;
    if (line.starts_with('@')) {
        rest = line.substr(1);
    } else if (line.starts_with('"')) {
        auto name = Unquote(line.substr(1));
        if (!name) return std::nullopt;
        value.name = name->first;
        rest = name->second;
    } else {
        return std::nullopt;
    }
    rest = TrimBlanks(rest);
    if (!rest.starts_with('=')) return std::nullopt;
    auto data = ParseData(TrimBlanks(rest.substr(1)));
    if (!data) return std::nullopt;
    value.type = data->first;
    value.data = std::move(data->second);
    return value;
}

// A text that a quoted value holds exactly: its terminating NUL and no other, and no line break.
bool IsPlainText(const KeyValue& value) {
    const std::string& data = value.data;
    // The first NUL or line break has to be the last character: for "ab" with its NUL that is
    // index 2 of 3 characters. The length 3 is given because the set of characters itself begins
    // with a NUL.
    return !data.empty() && data.back() == '\0' &&
           data.find_first_of(std::string_view("\0\r\n", 3)) == data.size() - 1;
}

// Picks a readable form only where ParseData gives back the same type and bytes from it, and
// otherwise falls back to the hex form. A REG_SZ without its NUL becomes hex(1), a REG_DWORD of 3
// bytes becomes hex(4).
std::string FormatData(const KeyValue& value) {
    if (value.type == RegSz && IsPlainText(value))
        return Quote(std::string_view(value.data).substr(0, value.data.size() - 1));
    // The longest text put in here is "(ffffffff)", 10 characters and a NUL.
    char number[16];
    if (value.type == RegDword && value.data.size() == 4) {
        // Starts at the highest byte, so 64 00 00 00 gives 00000064. Without the unsigned cast, a
        // byte of 0x80 or more could be sign-extended over the bits above it.
        std::uint32_t dword = 0;
        for (int i = 3; i >= 0; --i)
            dword = (dword << 8) | static_cast<unsigned char>(value.data[static_cast<size_t>(i)]);
        std::snprintf(number, sizeof number, "%08x", dword);
        return "dword:" + std::string(number);
    }
    std::string out = "hex";
    if (value.type != RegBinary) {
        std::snprintf(number, sizeof number, "(%x)", value.type);
        out += number;
    }
    out += ':';
    for (size_t i = 0; i < value.data.size(); ++i) {
        std::snprintf(number, sizeof number, "%s%02x", i ? "," : "",
                      static_cast<unsigned char>(value.data[i]));
        out += number;
    }
    return out;
}

Failure Damaged(std::string_view file, const std::string& problem) {
    return {"Damaged key file " + std::string(file) + ": " + problem};
}

} // namespace

std::vector<std::string> KeyPathComponents(std::string_view path) {
    std::vector<std::string> parts;
    size_t start = 0;
    // Empty components are dropped, so leading, trailing and doubled backslashes do not count. An
    // empty path gives no components: the loop runs once and adds nothing.
    while (start <= path.size()) {
        size_t end = std::min(path.find('\\', start), path.size());
        if (end > start) parts.emplace_back(path.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

std::string KeyNameOf(std::string_view path) {
    std::string name(Root);
    for (const std::string& part : KeyPathComponents(path))
        name.append("\\").append(part);
    return name;
}

// The pointer leads into `values`, so it must be used before the vector grows, shrinks or goes
// away.
KeyValue* FindKeyValue(std::vector<KeyValue>& values, std::string_view name) {
    auto found = std::find_if(values.begin(), values.end(), [&](const KeyValue& value) {
        return EqualIgnoringAsciiCase(value.name, name);
    });
    return found == values.end() ? nullptr : &*found;
}

std::string RegTypeName(std::uint32_t type) {
    static constexpr std::string_view Names[] = {"REG_NONE",
                                                 "REG_SZ",
                                                 "REG_EXPAND_SZ",
                                                 "REG_BINARY",
                                                 "REG_DWORD",
                                                 "REG_DWORD_BIG_ENDIAN",
                                                 "REG_LINK",
                                                 "REG_MULTI_SZ",
                                                 "REG_RESOURCE_LIST",
                                                 "REG_FULL_RESOURCE_DESCRIPTOR",
                                                 "REG_RESOURCE_REQUIREMENTS_LIST",
                                                 "REG_QWORD"};
    // The type number is the index, so the names have to stay in the registry's numeric order: 4
    // is REG_DWORD, 11 is REG_QWORD.
    if (type < std::size(Names)) return std::string(Names[type]);
    return "type " + std::to_string(type);
}

// Reads in a fixed order: the header, one key line, then the values; `header` and `inKey` hold how
// far it has come. The first bad line fails the whole text, so a caller never gets part of the
// values and cannot write that part back over the file.
Result<std::vector<KeyValue>> ParseKeyFile(std::string_view text, std::string_view keyName,
                                           std::string_view file) {
    // A NUL would end the text early, and the values behind it would be lost at the next write.
    if (text.find('\0') != std::string_view::npos) return Damaged(file, "it holds a NUL byte");
    const std::vector<std::string> lines = SplitLines(text);
    std::vector<KeyValue> values;
    bool header = false, inKey = false;
    for (size_t n = 0; n < lines.size(); ++n) {
        // Taken before continuation lines are joined, so a value spread over several lines is
        // reported by its first.
        const std::string where = "line " + std::to_string(n + 1);
        std::string line(TrimBlanks(lines[n]));
        if (line.empty() || line.starts_with(';')) continue;
        if (!header) {
            if (line != Header)
                return Damaged(file, "it does not begin with " + std::string(Header));
            header = true;
            continue;
        }
        if (line.starts_with('[')) {
            if (inKey) return Damaged(file, where + " begins a second key");
            if (!line.ends_with(']') ||
                !EqualIgnoringAsciiCase(std::string_view(line).substr(1, line.size() - 2), keyName))
                return Damaged(file, where + " names another key than " + std::string(keyName));
            inKey = true;
            continue;
        }
        // A long list of bytes goes on over lines that end in a backslash.
        while (line.ends_with('\\') && n + 1 < lines.size()) {
            // The backslash goes and the next line is joined without its indentation: "hex:01,\"
            // and "  02" become "hex:01,02". A quoted value ends in its quote, so it is not taken
            // for one that goes on.
            line.pop_back();
            line += TrimBlanks(lines[++n]);
        }
        if (!inKey) return Damaged(file, where + " holds a value before the key");
        std::optional<KeyValue> value = ParseValue(line);
        if (!value) return Damaged(file, where + " is not a value");
        // As when the export is imported, a later line of the same name wins.
        if (KeyValue* same = FindKeyValue(values, value->name)) {
            // The name's spelling and its place in the list stay those of the first line.
            same->type = value->type;
            same->data = std::move(value->data);
        } else {
            values.push_back(std::move(*value));
        }
    }
    if (!header) return Damaged(file, "it does not begin with " + std::string(Header));
    return values;
}

std::string FormatKeyFile(std::string_view keyName, const std::vector<KeyValue>& values) {
    std::vector<std::string> lines{std::string(Header), "", "[" + std::string(keyName) + "]"};
    for (const KeyValue& value : values)
        lines.push_back((value.name.empty() ? "@" : Quote(value.name)) + "=" + FormatData(value));
    lines.emplace_back();
    return JoinLinesCrLf(lines);
}

Result<KeyStore> KeyStore::Create(std::string_view path) {
    Result<std::optional<KeyStore>> store = Open(path, true);
    // With `create` set, Open gives a failure or a store, never an empty optional; the double
    // dereference below rests on that.
    if (!store) return Failure{store.error()};
    return std::move(**store);
}

Result<std::optional<KeyStore>> KeyStore::OpenExisting(std::string_view path) {
    return Open(path, false);
}

} // namespace platform

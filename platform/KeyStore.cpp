// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/KeyStore.h"

#include "platform/Ascii.h"
#include "platform/AtomicFile.h"
#include "platform/DamagedCopy.h"
#include "platform/File.h"
#include "platform/Folders.h"
#include "platform/Paths.h"
#include "platform/TextLines.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>

namespace fs = std::filesystem;

namespace platform {

namespace {

constexpr std::string_view Header = "REGEDIT4";
constexpr std::string_view Root = "HKEY_CURRENT_USER";
// A key's file is small; anything bigger is no key's file, and is not read into memory.
constexpr std::uint64_t MaxFileSize = 16u << 20;
constexpr auto LockPatience = std::chrono::milliseconds(2000);

// The components of a key path: "\SOFTWARE\Gamerack" is {"SOFTWARE", "Gamerack"}.
std::vector<std::string> Components(std::string_view path) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = std::min(path.find('\\', start), path.size());
        if (end > start) parts.emplace_back(path.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

std::string KeyNameOf(std::string_view path) {
    std::string name(Root);
    for (const std::string& part : Components(path))
        name.append("\\").append(part);
    return name;
}

// A quoted text of the export: `text` starts after the opening quote. \\ and \" stand for the
// character behind the backslash; any other backslash stands for itself, so a hand-written
// Windows path reads as written. Gives the text and what follows the closing quote.
std::optional<std::pair<std::string, std::string_view>> Unquote(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') return std::pair{out, text.substr(i + 1)};
        if (c == '\\' && i + 1 < text.size() && (text[i + 1] == '\\' || text[i + 1] == '"'))
            out += text[++i];
        else
            out += c;
    }
    return std::nullopt;
}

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
        const size_t comma = std::min(list.find(',', start), list.size());
        const std::string_view item = TrimBlanks(list.substr(start, comma - start));
        unsigned value = 0;
        auto [end, ec] = std::from_chars(item.data(), item.data() + item.size(), value, 16);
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
        return std::pair{RegSz, text->first + '\0'};
    }
    if (StartsWithIgnoringAsciiCase(data, "dword:")) {
        const std::string_view digits = TrimBlanks(data.substr(6));
        std::uint32_t value = 0;
        auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
        if (digits.empty() || digits.size() > 8 || ec != std::errc() ||
            end != digits.data() + digits.size())
            return std::nullopt;
        std::string bytes;
        for (int shift = 0; shift < 32; shift += 8)
            bytes += static_cast<char>((value >> shift) & 0xFF);
        return std::pair{RegDword, bytes};
    }
    if (!StartsWithIgnoringAsciiCase(data, "hex")) return std::nullopt;
    data.remove_prefix(3);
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
    return !data.empty() && data.back() == '\0' &&
           data.find_first_of(std::string_view("\0\r\n", 3)) == data.size() - 1;
}

std::string FormatData(const KeyValue& value) {
    if (value.type == RegSz && IsPlainText(value))
        return Quote(std::string_view(value.data).substr(0, value.data.size() - 1));
    char number[16];
    if (value.type == RegDword && value.data.size() == 4) {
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

std::vector<KeyValue>::iterator FindValue(std::vector<KeyValue>& values, std::string_view name) {
    return std::find_if(values.begin(), values.end(), [&](const KeyValue& value) {
        return EqualIgnoringAsciiCase(value.name, name);
    });
}

Failure Damaged(std::string_view file, const std::string& problem) {
    return {"Damaged key file " + std::string(file) + ": " + problem};
}

} // namespace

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
    if (type < std::size(Names)) return std::string(Names[type]);
    return "type " + std::to_string(type);
}

Result<std::vector<KeyValue>> ParseKeyFile(std::string_view text, std::string_view keyName,
                                           std::string_view file) {
    // A NUL would end the text early, and the values behind it would be lost at the next write.
    if (text.find('\0') != std::string_view::npos) return Damaged(file, "it holds a NUL byte");
    const std::vector<std::string> lines = SplitLines(text);
    std::vector<KeyValue> values;
    bool header = false, inKey = false;
    for (size_t n = 0; n < lines.size(); ++n) {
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
            line.pop_back();
            line += TrimBlanks(lines[++n]);
        }
        if (!inKey) return Damaged(file, where + " holds a value before the key");
        std::optional<KeyValue> value = ParseValue(line);
        if (!value) return Damaged(file, where + " is not a value");
        // As when the export is imported, a later line of the same name wins.
        if (auto same = FindValue(values, value->name); same != values.end()) {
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

fs::path KeyStore::FileOf(std::string_view path) {
    std::vector<std::string> parts = Components(path);
    if (parts.size() > 1 && EqualIgnoringAsciiCase(parts.front(), "Software"))
        parts.erase(parts.begin());
    fs::path file = UserConfigFolder();
    for (size_t i = 0; i + 1 < parts.size(); ++i)
        file /= parts[i];
    file /= (parts.empty() ? std::string("Software") : parts.back()) + ".reg";
    return FindPathIgnoringCase(file);
}

Result<KeyStore> KeyStore::Create(std::string_view path) {
    Result<std::optional<KeyStore>> store = Open(path, true);
    if (!store) return Failure{store.error()};
    return std::move(**store);
}

Result<std::optional<KeyStore>> KeyStore::OpenExisting(std::string_view path) {
    return Open(path, false);
}

Result<std::optional<KeyStore>> KeyStore::Open(std::string_view path, bool create) {
    KeyStore store(KeyNameOf(path), FileOf(path));
    const std::string file = store.file_.string();
    Io<FileStamp> stamp = StampOf(store.file_);
    if (stamp && stamp.value.folder)
        return CannotOpen(file, std::make_error_code(std::errc::is_a_directory));
    if (stamp) {
        // A damaged key is reported when it is opened, before anything is read from it.
        Result<std::vector<KeyValue>> values = store.Values();
        if (!values) return Failure{values.error()};
        return std::optional<KeyStore>(std::move(store));
    }
    if (stamp.error != std::errc::no_such_file_or_directory) return CannotOpen(file, stamp.error);
    if (!create) return std::optional<KeyStore>();
    std::error_code error;
    fs::create_directories(store.file_.parent_path(), error);
    if (error) return CannotCreate(file, error);
    Io<FolderLock> lock = FolderLock::Acquire(store.file_.parent_path(), LockPatience);
    if (!lock) return CannotCreate(file, lock.error);
    // Another program may have made the key meanwhile; its values stay.
    if (!StampOf(store.file_)) {
        Status written = WriteFileAtomically(store.file_, FormatKeyFile(store.keyName_, {}));
        if (!written) return Failure{written.error()};
    }
    return std::optional<KeyStore>(std::move(store));
}

std::optional<std::string> KeyStore::Damage(std::string_view path) {
    const fs::path file = FileOf(path);
    Result<std::string> text = ReadWholeFile(file, MaxFileSize);
    if (!text) return std::nullopt;
    Result<std::vector<KeyValue>> values = ParseKeyFile(*text, KeyNameOf(path), file.string());
    if (values) return std::nullopt;
    return values.error();
}

Result<std::string> KeyStore::SetDamagedFileAside(std::string_view path) {
    const fs::path file = FileOf(path);
    Io<FolderLock> lock = FolderLock::Acquire(file.parent_path(), LockPatience);
    if (!lock) return CannotCreate(file.string(), lock.error);
    if (!Damage(path)) return std::string();
    if (Io<FileStamp> stamp = StampOf(file); stamp && stamp.value.ReadOnly())
        return CannotCreate(file.string(), std::make_error_code(std::errc::permission_denied));
    Result<fs::path> kept = KeepDamagedCopy(file);
    if (!kept) return Failure{kept.error()};
    if (Status written = WriteFileAtomically(file, FormatKeyFile(KeyNameOf(path), {})); !written)
        return Failure{written.error()};
    return kept->string();
}

Result<std::vector<KeyValue>> KeyStore::Values() const {
    Io<FileStamp> stamp = StampOf(file_);
    if (!stamp && stamp.error == std::errc::no_such_file_or_directory)
        return std::vector<KeyValue>();
    Result<std::string> text = ReadWholeFile(file_, MaxFileSize);
    if (!text) return Failure{text.error()};
    return ParseKeyFile(*text, keyName_, file_.string());
}

Result<std::optional<KeyValue>> KeyStore::Read(std::string_view name) const {
    Result<std::vector<KeyValue>> values = Values();
    if (!values) return Failure{values.error()};
    auto found = FindValue(*values, name);
    if (found == values->end()) return std::optional<KeyValue>();
    return std::optional<KeyValue>(*found);
}

Status KeyStore::Write(KeyValue value) const {
    const std::string file = file_.string();
    std::error_code error;
    fs::create_directories(file_.parent_path(), error);
    if (error) return CannotCreate(file, error);
    Io<FolderLock> lock = FolderLock::Acquire(file_.parent_path(), LockPatience);
    if (!lock) return CannotCreate(file, lock.error);
    Result<std::vector<KeyValue>> values = Values();
    if (!values) return Failure{values.error()};
    if (auto same = FindValue(*values, value.name); same != values->end()) {
        same->type = value.type;
        same->data = std::move(value.data);
    } else {
        values->push_back(std::move(value));
    }
    return WriteFileAtomically(file_, FormatKeyFile(keyName_, *values));
}

} // namespace platform

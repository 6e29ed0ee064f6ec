// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ProfileFile.h"

#include "platform/Ascii.h"
#include "platform/AtomicFile.h"
#include "platform/TextLines.h"

#include <charconv>
#include <system_error>

namespace platform {

namespace {

// Keeps a profile as its list of lines and works on that list directly, with no table of sections
// or keys beside it. Find scans the lines anew for each access; reads take the value from the line
// it reports, and writes replace that line or insert at the place it gives. ReadBool builds on
// ReadInteger and ReadInteger on ReadString, so they follow the same search. Changes stay in
// memory until Save.
constexpr size_t npos = std::string::npos;

// "[name]" gives the trimmed name; other lines give nothing.
std::optional<std::string_view> SectionName(std::string_view line) {
    line = TrimBlanks(line);
    if (line.empty() || line.front() != '[') return std::nullopt;
    size_t close = line.find(']');
    // Text after the bracket is ignored, and without a closing bracket the name runs to the end of
    // the line: "[ Main ] x" and "[Main" both give "Main".
    return TrimBlanks(line.substr(1, close == npos ? npos : close - 1));
}

// The trimmed key of a "key=value" line; comments and lines without "=" have none.
std::optional<std::string_view> KeyName(std::string_view line) {
    std::string_view trimmed = TrimBlanks(line);
    if (trimmed.empty() || trimmed.front() == ';') return std::nullopt;
    size_t equals = trimmed.find('=');
    if (equals == npos) return std::nullopt;
    return TrimBlanks(trimmed.substr(0, equals));
}

} // namespace

std::optional<std::int32_t> ParseProfileInteger(std::string_view text) {
    const char* begin = text.data();
    const char* end = text.data() + text.size();
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        std::uint32_t bits = 0;
        // Read as unsigned so that the top bit fits: 0xFFFFFFFF becomes -1. A value over 32 bits,
        // a sign after the prefix or trailing text gives nothing.
        auto [ptr, ec] = std::from_chars(begin + 2, end, bits, 16);
        if (ec != std::errc() || ptr != end) return std::nullopt;
        return static_cast<std::int32_t>(bits);
    }
    // from_chars takes a leading minus but no plus, so the plus is stepped over here.
    if (begin != end && *begin == '+') ++begin;
    std::int32_t value = 0;
    auto [ptr, ec] = std::from_chars(begin, end, value, 10);
    if (begin == end || ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

Result<ProfileFile> ProfileFile::Load(const std::filesystem::path& path) {
    std::error_code ec;
    // Only a definite answer that the file is absent gives an empty profile; if the check itself
    // fails, the read below is tried and reports the failure.
    if (!std::filesystem::exists(path, ec) && !ec) return ProfileFile();
    Result<std::string> text = ReadWholeFile(path);
    if (!text) return Failure{text.error()};
    return FromText(*text);
}

ProfileFile ProfileFile::FromText(std::string_view text) {
    ProfileFile profile;
    profile.lines_ = SplitLines(text);
    return profile;
}

// Looks for the section's header first, then for the key up to the next header, so a second
// section of the same name is not searched.
ProfileFile::Found ProfileFile::Find(std::string_view section, std::string_view key) const {
    Found found{npos, npos, lines_.size()};
    size_t i = 0;
    for (; i < lines_.size(); ++i) {
        std::optional<std::string_view> name = SectionName(lines_[i]);
        if (name && EqualIgnoringAsciiCase(*name, section)) break;
    }
    if (i == lines_.size()) return found;
    found.sectionLine = i;
    found.insertAt = i + 1;
    for (++i; i < lines_.size() && !SectionName(lines_[i]); ++i) {
        std::optional<std::string_view> name = KeyName(lines_[i]);
        if (name && EqualIgnoringAsciiCase(*name, key)) {
            found.keyLine = i;
            return found;
        }
        // Moves past lines with content only, so a new key lands before the blank lines that part
        // two sections: for "[A]", "x=1", "", "[B]" it goes to index 2, right after "x=1".
        if (!TrimBlanks(lines_[i]).empty()) found.insertAt = i + 1;
    }
    return found;
}

std::string ProfileFile::ReadString(std::string_view section, std::string_view key,
                                    std::string_view fallback) const {
    Found found = Find(section, key);
    std::string_view value = fallback;
    if (found.keyLine != npos) {
        const std::string& line = lines_[found.keyLine];
        // The first "=" ends the key, so "a=b=c" reads as "b=c"; Find matches only lines that have
        // one.
        value = TrimBlanks(std::string_view(line).substr(line.find('=') + 1));
    }
    // The limit counts bytes and applies to the fallback too.
    return std::string(value.substr(0, MaxValueLength));
}

std::int32_t ProfileFile::ReadInteger(std::string_view section, std::string_view key,
                                      std::int32_t fallback) const {
    if (Find(section, key).keyLine == npos) return fallback;
    return ParseProfileInteger(ReadString(section, key)).value_or(fallback);
}

bool ProfileFile::ReadBool(std::string_view section, std::string_view key, bool fallback) const {
    // The fallback travels as 1 or 0, so a value that is no number, such as "yes", gives the
    // fallback and not true.
    return ReadInteger(section, key, fallback ? 1 : 0) != 0;
}

void ProfileFile::WriteString(std::string_view section, std::string_view key,
                              std::string_view value) {
    // The line takes the caller's spelling of the key, so replacing "Size = 3" under the key
    // "size" leaves "size=" and the new value.
    std::string line = std::string(key) + "=" + std::string(value);
    Found found = Find(section, key);
    if (found.keyLine != npos) {
        lines_[found.keyLine] = std::move(line);
    } else if (found.sectionLine != npos) {
        lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(found.insertAt),
                      std::move(line));
    } else {
        lines_.push_back("[" + std::string(section) + "]");
        lines_.push_back(std::move(line));
    }
}

void ProfileFile::WriteInteger(std::string_view section, std::string_view key, std::int32_t value) {
    WriteString(section, key, std::to_string(value));
}

void ProfileFile::WriteBool(std::string_view section, std::string_view key, bool value) {
    WriteString(section, key, value ? "1" : "0");
}

std::string ProfileFile::Text() const {
    return JoinLinesCrLf(lines_);
}

Status ProfileFile::Save(const std::filesystem::path& path) const {
    return WriteFileAtomically(path, Text());
}

} // namespace platform

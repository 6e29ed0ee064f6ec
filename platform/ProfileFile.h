// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The settings files of the programs are Windows profile (INI) files, and they are read and
// written by the rules of the Win32 profile functions, so a file edited on either system reads
// the same: sections and keys are found without regard to letter case, the first of two equal
// keys wins, a value is seen up to its 1023rd byte, and every line the program does not change
// (other keys, other sections, comments) is written back as it was.

#include "platform/Result.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class ProfileFile {
public:
    // The most of a value that a read sees (the Win32 read buffer of 1024 bytes).
    static constexpr size_t MaxValueLength = 1023;

    // A missing file reads as an empty profile; a file that exists but cannot be read fails with
    // "Cannot open file <path>", so that writing cannot wipe what it holds.
    static Result<ProfileFile> Load(const std::filesystem::path& path);
    static ProfileFile FromText(std::string_view text);

    // The value with the blanks around it removed, cut at MaxValueLength; `fallback` when the
    // key is missing. Quotes around a value are kept (Win32 drops them), so that a comma list of
    // one quoted item, "my map", reads back as the one item it is.
    std::string ReadString(std::string_view section, std::string_view key,
                           std::string_view fallback = {}) const;
    // Decimal, or hexadecimal after "0x"; `fallback` when missing or not a number.
    std::int32_t ReadInteger(std::string_view section, std::string_view key,
                             std::int32_t fallback) const;
    // Read as an integer; anything but 0 is on.
    bool ReadBool(std::string_view section, std::string_view key, bool fallback) const;

    // Replaces the first line of the key, or adds the key at the end of its section, or the
    // section at the end of the file.
    void WriteString(std::string_view section, std::string_view key, std::string_view value);
    void WriteInteger(std::string_view section, std::string_view key, std::int32_t value);
    void WriteBool(std::string_view section, std::string_view key, bool value);

    // The whole file, every line ended by CR LF.
    std::string Text() const;
    // Writes Text() in place of the file, all or nothing.
    Status Save(const std::filesystem::path& path) const;

private:
    struct Found {
        size_t sectionLine; // npos when the section is missing
        size_t keyLine;     // npos when the key is missing
        size_t insertAt;    // where a new key of the section goes
    };
    Found Find(std::string_view section, std::string_view key) const;

    std::vector<std::string> lines_;
};

// Parses an integer as the profile functions do: decimal with an optional sign, or, for a text of
// more than two characters beginning with "0x" or "0X", up to eight hexadecimal digits taken as
// a 32-bit pattern (0x80000008 is -2147483640).
std::optional<std::int32_t> ParseProfileInteger(std::string_view text);

} // namespace platform

// SPDX-License-Identifier: GPL-3.0-or-later
#include "coatsmith/core/Config.h"

#include "platform/AtomicFile.h"
#include "platform/Paths.h"
#include "platform/TextLines.h"

#include <system_error>

namespace fs = std::filesystem;

namespace coatsmith {

namespace {

// Far more than six values need; a larger file is no configuration.
constexpr std::uint64_t MaxConfigSize = 1 << 20;

// Line ends are left out on purpose, because ReadFields treats them as the end of a value.
bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// The position after the line end at or after `pos`.
size_t NextLine(std::string_view text, size_t pos) {
    pos = text.find_first_of("\r\n", pos);
    if (pos == std::string_view::npos) return text.size();
    // CR LF counts as one line end; taken as two, it would give an additional empty value. At the
    // text's last character compare sees a shorter piece, so it doesn't read past the end.
    return pos + (text.compare(pos, 2, "\r\n") == 0 ? 2 : 1);
}

// A baseq3 folder given relative, or none at all, lies in the working folder: every folder the
// program makes of it is then a full path.
std::string FullFolder(const std::string& folder, const fs::path& workingFolder) {
    // An absolute folder is returned exactly as written. With the working folder /home/a, "baseq3"
    // becomes /home/a/baseq3, and an empty value becomes /home/a/, whose last separator the loop
    // below removes.
    if (platform::PathFromText(folder).is_absolute()) return folder;
    std::string full =
        platform::TextOf((workingFolder / platform::PathFromText(folder)).lexically_normal());
    while (full.size() > 1 && full.back() == fs::path::preferred_separator)
        full.pop_back();
    return full;
}

} // namespace

bool HasConfigFile(const fs::path& folder) {
    std::error_code ec;
    return fs::is_regular_file(folder / ConfigFileName, ec);
}

// Splits the text into values, quoted or bare. A quoted value keeps its commas and blanks, and the
// rest of its line is skipped; a bare one ends at a comma or line end. So "a,b", c on one line and
// d, e on the next give three values: a,b then d then e. An empty line counts as an empty value.
std::vector<std::string> ReadFields(std::string_view text) {
    std::vector<std::string> fields;
    size_t pos = 0;
    while (true) {
        while (pos < text.size() && IsBlank(text[pos]))
            ++pos;
        // Checked before a value is taken, so the line end that closes the file adds no empty
        // value after the last one.
        if (pos >= text.size()) break;
        if (text[pos] == '"') {
            size_t close = text.find('"', pos + 1);
            // A quote that is never closed takes everything up to the end of the text, later lines
            // included.
            if (close == std::string_view::npos) close = text.size();
            fields.emplace_back(text.substr(pos + 1, close - pos - 1));
            pos = close < text.size() ? NextLine(text, close + 1) : close;
            continue;
        }
        size_t end = text.find_first_of(",\r\n", pos);
        if (end == std::string_view::npos) end = text.size();
        size_t last = end;
        while (last > pos && IsBlank(text[last - 1]))
            --last;
        fields.emplace_back(text.substr(pos, last - pos));
        pos = end < text.size() && text[end] == ',' ? end + 1 : NextLine(text, end);
    }
    return fields;
}

// When the file can't be read, the values keep their defaults and only `problem` is set. With too
// few values, `problem` is set but those found are kept and still completed below, so callers must
// look at `problem` before relying on them. Values beyond the sixth are ignored.
ConfigRead ReadConfig(const fs::path& folder) {
    const fs::path path = folder / ConfigFileName;
    ConfigRead read;
    platform::Result<std::string> text = platform::ReadWholeFile(path, MaxConfigSize);
    if (!text) {
        read.problem = text.error();
        return read;
    }
    const std::vector<std::string> fields = ReadFields(*text);
    for (size_t i = 0; i < ConfigValueCount && i < fields.size(); ++i)
        read.values[i] = fields[i];
    if (fields.size() < ConfigValueCount)
        read.problem = path.string() + " holds " + std::to_string(fields.size()) +
                       " of its six values. Please run the setup program again.";
    ConfigValues& values = read.values;
    values[0] = FullFolder(values[0], folder);
    // A WinZip flag without its folder names no package tool.
    if (values[2].empty()) {
        values[1] = "0";
        values[2] = folder.string();
    }
    return read;
}

ConfigValues SetupValues(std::string q3dir, const std::string& wzdir,
                         const std::string& workingFolder, std::string authorname,
                         std::string authormail, std::string authorweb) {
    // The working folder itself stands for "none chosen". The two are compared as text, so another
    // spelling of the same folder counts as a choice and sets the flag to 1.
    const bool chosen = wzdir != workingFolder;
    return {std::move(q3dir),      chosen ? "1" : "0",    chosen ? wzdir : workingFolder,
            std::move(authorname), std::move(authormail), std::move(authorweb)};
}

// ReadFields knows no escape for a quote: a value a"b would be read back as a. The index returned
// is that of the first such value, in the order of ConfigValues.
std::optional<size_t> FirstUnstorableValue(const ConfigValues& values) {
    for (size_t i = 0; i < values.size(); ++i)
        if (values[i].find_first_of("\"\r\n") != std::string::npos) return i;
    return std::nullopt;
}

// The check comes before any writing, so a refused value leaves the existing file as it was. Each
// value is quoted on a line of its own, which lets commas and outer blanks come back unchanged
// through ReadFields.
platform::Status WriteConfig(const fs::path& folder, const ConfigValues& values) {
    const fs::path path = folder / ConfigFileName;
    if (FirstUnstorableValue(values))
        return platform::Failure{path.string() +
                                 " cannot hold a value with a double quote or a line break."};
    std::vector<std::string> lines;
    for (const std::string& value : values)
        lines.push_back('"' + value + '"');
    return platform::WriteFileAtomically(path, platform::JoinLinesCrLf(lines));
}

// The positions are the file's order and must match those in SetupValues; a change to one needs
// the same change in the other and in ReadConfig, which corrects values 0 to 2.
void ApplyConfig(const ConfigValues& values, SharedState& state) {
    state.q3dir = values[0];
    state.wzflag = values[1];
    state.wzdir = values[2];
    state.authorname = values[3];
    state.authormail = values[4];
    state.authorweb = values[5];
}

} // namespace coatsmith

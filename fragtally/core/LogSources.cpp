// SPDX-License-Identifier: GPL-3.0-or-later
#include "fragtally/core/LogSources.h"

#include "fragtally/core/GameIdentity.h"
#include "fragtally/core/TextFields.h"
#include "platform/AtomicFile.h"
#include "platform/Paths.h"

#include <algorithm>
#include <charconv>
#include <vector>

namespace fragtally {

namespace {

constexpr std::string_view Header = "fragtally log sources";
constexpr std::string_view ServerWord = "server", ConsoleWord = "console";
// A line or two per log; far below this.
constexpr std::uint64_t FileLimit = std::uint64_t(1) << 30;
// The stretches at both ends of what was read that the check takes.
constexpr std::uint64_t CheckedBytes = 4096;

// The whole text must be the number: "12x" stops short of its end and fails, as do an empty field
// and a number too big for the type.
template <class Number> bool ParseNumber(std::string_view text, Number& value, int base = 10) {
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    return error == std::errc() && end == text.data() + text.size() && !text.empty();
}

// Filled from the last digit back and padded with zeros to sixteen, the length DecodeSources
// insists on: 0x2F gives fourteen zeros and 2f.
std::string Hex(std::uint64_t value) {
    char text[16];
    for (int i = 15; i >= 0; --i, value >>= 4)
        text[i] = "0123456789abcdef"[value & 0xF];
    return std::string(text, sizeof text);
}

} // namespace

// A server's line has seven fields, a console log's five. The path comes last in both, where
// DecodeSources takes it from before it looks at the kind. The paths are escaped because tabs and
// line ends divide the file.
std::string EncodeSources(const std::vector<LogSource>& sources) {
    std::string text = std::string(Header) + "\n";
    for (const LogSource& s : sources) {
        const std::string common = std::to_string(s.read) + "\t" + std::to_string(s.games) + "\t";
        if (s.kind == SourceKind::Server) {
            text += std::string(ServerWord) + "\t" + common + std::to_string(s.device) + "\t" +
                    std::to_string(s.inode) + "\t" + Hex(s.check) + "\t" + EscapeField(s.path);
        } else {
            text += std::string(ConsoleWord) + "\t" + common + EscapeField(s.archivedAs) + "\t" +
                    EscapeField(s.path);
        }
        text += "\n";
    }
    return text;
}

// One bad line refuses the whole text, so that no log is quietly lost from the list. A header
// alone is a valid, empty list; an empty text is not, for want of the header's line end.
std::optional<std::vector<LogSource>> DecodeSources(std::string_view text) {
    std::vector<LogSource> sources;
    std::size_t end = text.find('\n');
    if (end == std::string_view::npos || text.substr(0, end) != Header) return std::nullopt;
    text.remove_prefix(end + 1);
    while (!text.empty()) {
        end = text.find('\n');
        if (end == std::string_view::npos) return std::nullopt; // cut short
        const std::vector<std::string_view> fields = SplitFields(text.substr(0, end));
        text.remove_prefix(end + 1);
        LogSource& s = sources.emplace_back();
        const bool server = fields[0] == ServerWord;
        // The number of fields is settled first; the fixed indexes here and below depend on it.
        if (!(server ? fields.size() == 7 : fields[0] == ConsoleWord && fields.size() == 5) ||
            !ParseNumber(fields[1], s.read) || !ParseNumber(fields[2], s.games))
            return std::nullopt;
        std::optional<std::string> path = UnescapeField(fields.back());
        if (!path) return std::nullopt;
        s.path = std::move(*path);
        if (server) {
            if (!ParseNumber(fields[3], s.device) || !ParseNumber(fields[4], s.inode) ||
                fields[5].size() != 16 || !ParseNumber(fields[5], s.check, 16))
                return std::nullopt;
            // The kind is not set on this way, so a new LogSource must start out as Server.
            continue;
        }
        s.kind = SourceKind::Console;
        std::optional<std::string> archived = UnescapeField(fields[3]);
        if (!archived) return std::nullopt;
        s.archivedAs = std::move(*archived);
    }
    return sources;
}

platform::Result<std::vector<LogSource>> ReadLogSources(const std::filesystem::path& dataFolder) {
    const std::filesystem::path path = dataFolder / SourcesFile;
    if (platform::StampOf(path).error == std::errc::no_such_file_or_directory)
        return std::vector<LogSource>();
    platform::Result<std::string> text = platform::ReadWholeFile(path, FileLimit);
    if (!text) return platform::Failure{text.error()};
    std::optional<std::vector<LogSource>> sources = DecodeSources(*text);
    if (!sources)
        return platform::Failure{
            path.string() +
            " is damaged: it cannot tell how far each log was read. Remove it to go on: every "
            "server's log is then read again from its start, and the games stored from it "
            "before are recognised."};
    // A console log's line is written just before the log takes its numbered name.
    std::erase_if(*sources, [](const LogSource& s) {
        // A console line whose numbered name is not on the disk is dropped: the rename did not
        // happen, or the file has gone since. Any other error from the stamp keeps the line. Only
        // the list in memory changes here; the file follows when the sources are next written.
        return s.kind == SourceKind::Console &&
               platform::StampOf(platform::PathFromText(s.archivedAs)).error ==
                   std::errc::no_such_file_or_directory;
    });
    return std::move(*sources);
}

// Digests the first and the last 4096 bytes before `position`, so the cost stays the same however
// long the log is. For position 10000 these are bytes 0 to 4095 and 5904 to 9999; for 100 both
// stretches are the same 100 bytes, taken twice. Stored checks depend on this: another stretch
// size would match none of those from longer logs, which would then be read again from their
// start.
platform::Io<std::uint64_t> CheckOf(const platform::File& log, std::uint64_t position) {
    LineDigest digest;
    std::vector<char> bytes(CheckedBytes);
    for (const std::uint64_t start :
         {std::uint64_t(0), position - std::min(position, CheckedBytes)}) {
        const std::size_t size = static_cast<std::size_t>(std::min(position, CheckedBytes));
        platform::Io<std::size_t> got = log.ReadAt(bytes.data(), size, start);
        if (!got) return {0, got.error};
        // Only the bytes that were really read are added, so a log that ends early gives a digest
        // of less.
        digest.Add(std::string_view(bytes.data(), got.value));
    }
    return {digest.Value(), {}};
}

// Gives the position to read on from, with 0 for a log to be read from its start. A log with
// nothing new passes as well, since `read` may equal the size.
platform::Io<std::uint64_t> ResumePoint(const platform::File& log, const platform::FileStamp& stamp,
                                        const LogSource* known) {
    // Another file at the path (the log rotated or copied anew), or one cut back since.
    if (!known || known->kind != SourceKind::Server || known->device != stamp.device ||
        known->inode != stamp.inode || known->read > stamp.size)
        return {0, {}};
    // Done after the cheap comparisons, which also make sure that the stamped size covers all of
    // `read`. An error is passed on rather than turned into 0, so a failed read does not look like
    // a new log.
    platform::Io<std::uint64_t> check = CheckOf(log, known->read);
    if (!check) return check;
    // The same file written anew from its start (a server that truncates its log when it starts).
    return {check.value == known->check ? known->read : 0, {}};
}

} // namespace fragtally

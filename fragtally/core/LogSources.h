// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// games.dat.sources, beside games.dat: every log a pass has read. A server's log is read as it
// grows, so its line says how far it was read, of which file, and a digest of the bytes before
// that point, by which a log that was cut back or replaced since is told apart and read again
// from its start. A console log is read whole and archived; its line says under which name.

#include "platform/File.h"
#include "platform/Result.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fragtally {

inline constexpr std::string_view SourcesFile = "games.dat.sources";

enum class SourceKind { Server, Console };

struct LogSource {
    SourceKind kind = SourceKind::Server;
    std::string path;       // the log as it was read, an absolute path
    std::uint64_t read = 0; // the bytes read: a server's log is read on from here next time
    std::int32_t games = 0; // the ended games with players read from it, stored or not
    std::uint64_t device = 0, inode = 0; // a server's log: the file that was read
    std::uint64_t check = 0;             // a server's log: the digest of the bytes before `read`
    std::string archivedAs;              // a console log: its numbered name
    bool operator==(const LogSource&) const = default;
};

std::string EncodeSources(const std::vector<LogSource>& sources);
// Nothing for a file that is not whole.
std::optional<std::vector<LogSource>> DecodeSources(std::string_view text);

// The lines of `dataFolder`'s file; none where there is no file. A console log's line whose log
// was never archived (a pass cut off just before it) is left out. A damaged file is refused,
// named, with what removing it costs.
platform::Result<std::vector<LogSource>> ReadLogSources(const std::filesystem::path& dataFolder);

// The digest of the bytes of `log` before `position` by which a later pass knows the file for
// the one it read: its first and its last few kilobytes before that point.
platform::Io<std::uint64_t> CheckOf(const platform::File& log, std::uint64_t position);

// Where the next pass over the server's log `stamp` (now at `path`) begins, after `known` (the
// line of the same path, if any): where the last pass stopped when the file is the same one and
// holds the same bytes before that point, else at its start.
platform::Io<std::uint64_t> ResumePoint(const platform::File& log, const platform::FileStamp& stamp,
                                        const LogSource* known);

} // namespace fragtally

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// games.dat.journal, which lies beside games.dat while a pass commits: the log's file, where it
// lay and the name it takes, and where games.dat stood before the pass and after it, so that a
// pass cut off can be finished or undone. A few lines of text.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace fragtally {

inline constexpr std::string_view JournalFile = "games.dat.journal";
// A journal is never bigger than this: two paths, a few numbers.
inline constexpr std::uint64_t JournalLimit = 1 << 16;

// Where games.dat stands: its count and the end of its last whole record.
struct StoreMark {
    std::int32_t games = 0;
    std::uint64_t end = 4;
    bool operator==(const StoreMark&) const = default;
};

struct Journal {
    StoreMark before, after;
    std::uint64_t device = 0, inode = 0; // the log's file
    std::string logPath;                 // where it lay
    std::string archivedAs;              // the name it takes
};

std::string EncodeJournal(const Journal& journal);
// Nothing for a journal that does not say all of it.
std::optional<Journal> DecodeJournal(std::string_view text);

} // namespace fragtally

// SPDX-License-Identifier: GPL-3.0-or-later
#include "fragtally/core/Recovery.h"

#include "fragtally/core/Bytes.h"
#include "fragtally/core/FileWindow.h"
#include "fragtally/core/RecordScan.h"
#include "platform/Paths.h"

namespace fragtally {

namespace {

// Decides which of a journal's two marks games.dat should be brought to, `before` or `after`, and
// changes no file itself. The journal is first checked against games.dat: its marks must lie in
// the file, the stored count must match one of them, and whole records must end exactly at both.
// Then the place of the log settles the choice. A failed read or stamp comes back as a Failure,
// while a journal that contradicts the files gives a Recovery with no mark and the reason in
// words.
std::string GamesText(std::int32_t n) {
    return std::to_string(n) + (n == 1 ? " game" : " games");
}

// Whether the log of the journal is at `path`: the same file, not one of the same name.
platform::Result<bool> LogIsAt(const Journal& journal, const std::string& path) {
    platform::Io<platform::FileStamp> stamp = platform::StampOf(platform::PathFromText(path));
    // Only a missing file counts as "not here"; another error must not pass for that, since the
    // answer decides between undoing and finishing the pass.
    if (stamp.error == std::errc::no_such_file_or_directory) return false;
    if (!stamp) return platform::CannotOpen(path, stamp.error);
    return stamp.value.device == journal.device && stamp.value.inode == journal.inode;
}

// Whether the records from `from` are `games` whole ones that end at `end`.
bool RecordsEndAt(FileWindow& file, const StoreMark& from, std::int32_t games, std::uint64_t end) {
    RecordPositions positions;
    positions.starts = {from.end};
    // All three are needed: the walk returns true even when it stops early, and the right number
    // of records could still end elsewhere.
    return WalkRecords(file, games, positions) && positions.Games() == games &&
           positions.End() == end;
}

} // namespace

platform::Result<Recovery> PlanRecovery(const Journal& journal, const platform::File& games,
                                        const std::string& gamesPath) {
    const StoreMark& before = journal.before;
    const StoreMark& after = journal.after;
    platform::Io<platform::FileStamp> stamp = games.Stamp();
    if (!stamp) return platform::CannotOpen(gamesPath, stamp.error);
    FileWindow file(games, stamp.value.size);
    const char* count = file.At(0, CountSize);
    // Asked before the null test, because At gives null for a failed read as well as for a file
    // that is too short.
    if (file.Error()) return platform::CannotOpen(gamesPath, file.Error());
    if (!count) return Recovery{{}, "games.dat is too short to hold a count"};
    const std::int32_t counted = ReadLE32(count);

    if (before.games < 0 || after.games < before.games || before.end < CountSize ||
        after.end < before.end || after.end > stamp.value.size)
        return Recovery{{}, "the records it names do not lie in games.dat"};
    if (counted != before.games && counted != after.games)
        return Recovery{{},
                        "games.dat counts " + GamesText(counted) + ", neither the " +
                            std::to_string(before.games) + " before its pass nor the " +
                            std::to_string(after.games) + " after it"};
    // Going from 2 games to 5, this walks 2 records from byte 4 to before.end, then 3 more from
    // there to after.end.
    const bool whole = RecordsEndAt(file, {0, CountSize}, before.games, before.end) &&
                       RecordsEndAt(file, before, after.games - before.games, after.end);
    // A failed read also makes `whole` false, so it is told apart here before the records are
    // blamed.
    if (file.Error()) return platform::CannotOpen(gamesPath, file.Error());
    if (!whole) return Recovery{{}, "the records it names are not whole records of games.dat"};

    // The rename of the log is the moment the pass took place.
    platform::Result<bool> archived = LogIsAt(journal, journal.archivedAs);
    if (!archived) return platform::Failure{archived.error()};
    platform::Result<bool> inPlace = LogIsAt(journal, journal.logPath);
    if (!inPlace) return platform::Failure{inPlace.error()};
    if (*archived == *inPlace)
        return Recovery{{},
                        std::string("the log of its pass is ") + (*archived ? "both" : "neither") +
                            " at " + journal.logPath + (*archived ? " and" : " nor") + " at " +
                            journal.archivedAs};
    // The opposite case, an archived log with the old count, is accepted: the records are already
    // known to be whole, so the pass can be finished.
    if (*inPlace && counted != before.games)
        return Recovery{{},
                        "games.dat counts the games of its pass, but its log " + journal.logPath +
                            " was never archived"};
    return Recovery{*archived ? after : before, {}};
}

} // namespace fragtally

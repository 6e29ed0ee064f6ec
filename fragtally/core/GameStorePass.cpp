// SPDX-License-Identifier: GPL-3.0-or-later
// The store's all-or-nothing pass: the folder lock, the pass's batches of records, the journal
// and the finishing or undoing of a pass that was cut off.

#include "fragtally/core/Bytes.h"
#include "fragtally/core/GameStore.h"
#include "fragtally/core/Recovery.h"
#include "platform/AtomicFile.h"
#include "platform/Paths.h"

namespace fs = std::filesystem;

namespace fragtally {

using platform::File;
using platform::Io;
using platform::OpenMode;

namespace {

// A pass writes its records in batches of about this size.
constexpr std::size_t BatchSize = 1 << 20;

} // namespace

// Takes the folder lock first and recovers second, so a cut-off pass is finished or undone while
// no other holder of the lock is at work. Once taken, the lock is moved into the result even if
// Recover then fails, so it lasts as long as the returned hold keeps it. The outcome becomes Held
// at the very end; a failure that is neither a busy lock nor a damaged journal keeps the initial
// outcome and just sets the message.
FolderHold GameStore::Hold() {
    FolderHold hold;
    Io<platform::FolderLock> lock = platform::FolderLock::Acquire(folder_, patience_);
    if (lock.error == std::errc::operation_would_block) {
        hold.outcome = FolderHold::Outcome::Busy;
        hold.message = "Another fragtally is using the folder " + folder_.string() +
                       ": try again when it is done";
        return hold;
    }
    if (!lock) {
        hold.message = platform::CannotOpen(folder_.string(), lock.error).message;
        return hold;
    }
    hold.lock = std::move(lock.value);
    if (platform::Status recovered = Recover(); !recovered) {
        // Recover sets journalDamage_ when the journal itself is at fault, which tells that case
        // from a file that could not be opened or read.
        if (journalDamage_) hold.outcome = FolderHold::Outcome::Damaged;
        hold.message = recovered.error();
        return hold;
    }
    hold.outcome = FolderHold::Outcome::Held;
    return hold;
}

// Without a journal there is nothing to do. Otherwise the journal and games.dat together give a
// plan, whose mark is the count and end that games.dat is then set to.
platform::Status GameStore::Recover() {
    journalDamage_.reset();
    const fs::path journalPath = JournalPath();
    Io<platform::FileStamp> present = platform::StampOf(journalPath);
    // Absence alone ends the work here. After any other error the read below is tried, and its own
    // failure is what the caller gets.
    if (present.error == std::errc::no_such_file_or_directory) return {};
    platform::Result<std::string> text = platform::ReadWholeFile(journalPath, JournalLimit);
    if (!text) return platform::Failure{text.error()};
    auto damaged = [&](const std::string& reason) {
        journalDamage_ = journalPath.string() + " is damaged: " + reason;
        return platform::Failure{*journalDamage_};
    };
    std::optional<Journal> journal = DecodeJournal(*text);
    if (!journal) return damaged("it does not say how to finish the pass it belongs to");

    const std::string path = GamesPath().string();
    Io<File> games = File::Open(GamesPath(), OpenMode::Read);
    if (!games) return platform::CannotOpen(path, games.error);
    platform::Result<Recovery> plan = PlanRecovery(*journal, games.value, path);
    if (!plan) return platform::Failure{plan.error()};
    if (!plan->damage.empty()) return damaged(plan->damage);
    // The journal goes last: if setting the games fails or is cut off, it is still there and the
    // next Hold starts the recovery again.
    if (auto set = SetGames(plan->mark); !set) return set;
    return RemoveJournal();
}

platform::Status GameStore::RemoveJournal() const {
    std::error_code removed = platform::RemoveFile(JournalPath());
    // Gone only once the folder says so on the disk.
    if (!removed) removed = platform::SyncFolder(folder_);
    if (removed)
        return platform::Failure{
            platform::WithReason("Cannot remove file " + JournalPath().string(), removed)};
    return {};
}

// Brings the known positions up to date, then opens games.dat and follows that very file. Damage
// is looked for after both steps, since either may note it. pass_ is made after the last check, so
// a failure here leaves no new pass behind.
platform::Status GameStore::BeginPass() {
    const std::string path = GamesPath().string();
    if (auto status = Refresh(); !status) return status;
    if (damage_) return platform::Failure{*damage_};
    Io<File> file = File::Open(GamesPath(), OpenMode::ReadWrite);
    if (!file) return platform::CannotOpen(path, file.error);
    if (auto status = Follow(file.value); !status) return status;
    if (damage_) return platform::Failure{*damage_};
    pass_.emplace([this] { Step(); });
    pass_->file = std::move(file.value);
    // The mark that AbortPass goes back to and that ArchivingLog writes into the journal.
    pass_->before = {positions_.Games(), positions_.End()};
    // end counts the records taken in, flushed those handed to the writer; the gap between them is
    // the batch. With old records up to 1000 and a first game of 300 bytes, end is 1300 and
    // flushed stays 1000 until WriteBatch.
    pass_->end = pass_->flushed = positions_.End();
    return {};
}

// Counts the games still waiting in the batch too, and is 0 when no pass is open.
std::int32_t GameStore::PassGames() const {
    return pass_ ? static_cast<std::int32_t>(pass_->players.size()) : 0;
}

// Needs an open pass. The game is encoded behind those already in the batch, so its size is the
// growth of the batch: from 500 to 620 bytes moves end by 120.
platform::Status GameStore::AppendToPass(const PlayerIndex& index, int players) {
    const std::size_t before = pass_->batch.size();
    if (!EncodeGame(index, players, pass_->batch))
        return platform::Failure{"The game to store is not complete: " + GamesPath().string() +
                                 " is unchanged"};
    pass_->end += pass_->batch.size() - before;
    pass_->players.push_back(players);
    // The test comes after the append, so a batch can pass BatchSize by part of a record, and no
    // record is split between two batches.
    return pass_->batch.size() >= BatchSize ? WriteBatch() : platform::Status();
}

// Takes records that are already encoded, with the player count of each. The sizes that follow
// from the counts must add up to the bytes given, or positions built from those counts would miss
// the records.
platform::Status GameStore::AppendRecords(std::string& records,
                                          std::span<const std::int32_t> players) {
    std::uint64_t size = 0;
    for (std::int32_t count : players)
        size += RecordSize(static_cast<std::uint64_t>(count));
    if (size != records.size())
        return platform::Failure{"The games to store are not complete: " + GamesPath().string() +
                                 " is unchanged"};
    if (records.empty()) return {};
    // Written as they are, after the records of the batch: they are a batch of their own.
    if (!pass_->batch.empty()) {
        if (auto written = WriteBatch(); !written) return written;
    }
    // Taken before Write gets the string, so that the new offset does not depend on what the
    // string holds afterwards.
    const std::size_t written = records.size();
    if (std::error_code error = pass_->writer.Write(records, pass_->flushed))
        return platform::CannotCreate(GamesPath().string(), error);
    // The batch is empty or just written, so both marks were equal and move on together.
    pass_->flushed = pass_->end = pass_->flushed + written;
    pass_->players.insert(pass_->players.end(), players.begin(), players.end());
    return {};
}

platform::Status GameStore::WriteBatch() {
    const std::size_t written = pass_->batch.size();
    if (std::error_code error = pass_->writer.Write(pass_->batch, pass_->flushed))
        return platform::CannotCreate(GamesPath().string(), error);
    pass_->flushed += written;
    return {};
}

// Must come before CommitPass, which writes no batch itself: games still in the batch would be
// counted without their bytes. Finish ends the writes before Sync puts them on the disk.
platform::Status GameStore::FlushPass() {
    if (!pass_->batch.empty()) {
        if (auto written = WriteBatch(); !written) return written;
    }
    std::error_code error = pass_->writer.Finish();
    if (!error) error = pass_->file.Sync();
    if (error) return platform::CannotCreate(GamesPath().string(), error);
    Step();
    return {};
}

platform::Status GameStore::ArchivingLog(const platform::FileStamp& log, const std::string& logPath,
                                         const std::string& archivedAs) {
    // Whole paths: the next look at the folder may come from another working folder.
    std::error_code error;
    // The marks before and after the pass let recovery go either way; device and inode identify
    // the log apart from its path.
    Journal journal{pass_->before,
                    {pass_->before.games + PassGames(), pass_->end},
                    log.device,
                    log.inode,
                    platform::TextOf(fs::absolute(platform::PathFromText(logPath), error)),
                    platform::TextOf(fs::absolute(platform::PathFromText(archivedAs), error))};
    if (auto written = platform::WriteFileAtomically(JournalPath(), EncodeJournal(journal));
        !written)
        return written;
    // Tells CommitPass and AbortPass that there is a journal to remove.
    pass_->journal = true;
    Step();
    return {};
}

platform::Status GameStore::CommitPass() {
    Step();
    const std::string path = GamesPath().string();
    const std::int32_t games = pass_->before.games + PassGames();
    File& file = pass_->file;
    // The records' writes ended where the pass was flushed: none is under way, and none failed.
    std::error_code error = pass_->writer.Finish();
    // The count at the start of the file is what makes the new records part of the store, so it is
    // written after they are flushed.
    if (!error) error = file.WriteAt(EncodeLE32(games), 0);
    if (!error) error = file.Sync();
    // Stamped after the last write, so that stamp_ describes the file as this pass leaves it.
    Io<platform::FileStamp> stamp = file.Stamp();
    if (!error) error = stamp.error;
    // The file is closed even after an error, and the first error is the one reported.
    if (std::error_code closed = file.Close(); !error) error = closed;
    // Should the count not be written, the journal stays and the next look at the folder
    // finishes the pass.
    if (error) {
        pass_.reset();
        // positions_ still describes the store before the pass, while the file may already hold
        // the new count.
        followed_ = false;
        return platform::CannotCreate(path, error);
    }
    Step();
    // The positions grow after the count is on the disk; a failed commit leaves them as they were.
    for (std::int32_t players : pass_->players)
        positions_.Add(players);
    declared_ = games;
    stamp_ = stamp.value;
    if (games >= IndexFrom) WriteIndex();
    // Copied out because the reset destroys the pass; AbortPass does the same.
    const bool journal = pass_->journal;
    pass_.reset();
    if (!journal) return {};
    platform::Status removed = RemoveJournal();
    if (removed) Step();
    return removed;
}

// Does nothing without a pass, so it may be called after a commit. The journal is removed once the
// old games are restored; if that fails it stays for the next Recover.
platform::Status GameStore::AbortPass() {
    if (!pass_) return {};
    // The count was never changed; the bytes after the old games go.
    (void)pass_->writer.Finish();
    std::error_code closed = pass_->file.Close();
    const StoreMark before = pass_->before;
    const bool journal = pass_->journal;
    pass_.reset();
    platform::Status set = SetGames(before);
    if (set && closed) set = platform::CannotCreate(GamesPath().string(), closed);
    if (!set) return set;
    return journal ? RemoveJournal() : platform::Status();
}

} // namespace fragtally

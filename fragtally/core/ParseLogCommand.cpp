// SPDX-License-Identifier: GPL-3.0-or-later
#include "fragtally/core/ParseLogCommand.h"

#include "fragtally/core/GameTally.h"

namespace fragtally {

namespace {

// A chunk's whole games, finished on a worker thread: laid out as records for the pass to write
// as they are, with the configured player's figures in them summed.
class PassBatch : public GameBatch {
public:
    PassBatch(GameStore& store, std::string_view playerName, Totals& added)
        : store_(store), playerName_(CutName(playerName)), added_(added) {}

    void Clear() override {
        records_.clear();
        players_.clear();
        totals_ = {};
    }
    void Finish(const GameSection& game) override {
        if (game.Empty()) return; // a game without players is not stored
        EncodeSection(game, records_);
        players_.push_back(static_cast<std::int32_t>(game.players.size()));
        for (const SectionPlayer& player : game.players)
            if (player.name == playerName_) AddTotals(totals_, {player.kills, player.suicides});
    }
    platform::Status Hand() override {
        platform::Status stored = store_.AppendRecords(records_, players_);
        if (stored) AddTotals(added_, totals_);
        return stored;
    }

private:
    GameStore& store_;
    std::string_view playerName_;
    Totals& added_;
    std::string records_;
    std::vector<std::int32_t> players_;
    Totals totals_;
};

// The tally of a pass of the store: the games go into the pass, which is flushed when the log
// has been read and journalled just before the log is renamed; the configured player's figures
// in them are summed into `added` on the way, so that the totals need not read them back.
class PassTally : public GameTally {
public:
    PassTally(GameStore& store, std::string_view playerName, Totals& added)
        : GameTally([&store, playerName, &added](const PlayerIndex& game, int players) {
              platform::Status stored = store.AppendGame(game, players);
              if (!stored) return stored;
              if (const PlayerEntry* player = FindPlayer(game, playerName))
                  AddTotals(added, {player->Kills, player->Suicides});
              return stored;
          }),
          store_(store), playerName_(playerName), added_(added) {}

    std::unique_ptr<GameBatch> MakeBatch() override {
        return std::make_unique<PassBatch>(store_, playerName_, added_);
    }
    platform::Status OnLogEnd() override { return store_.FlushPass(); }
    platform::Status OnArchiving(const platform::FileStamp& log, const std::string& logPath,
                                 const std::string& archivedAs) override {
        return store_.ArchivingLog(log, logPath, archivedAs);
    }

private:
    GameStore& store_;
    std::string_view playerName_;
    Totals& added_;
};

std::string GamesText(std::int32_t n) {
    return "Stored " + std::to_string(n) + (n == 1 ? " game" : " games");
}

// ParseLog with a PassTally: one pass of the store; `added` gets the totals of `playerName` in
// the games it stores.
ParseResult ParseAndStore(GameStore& store, std::string_view logFolder, std::string_view playerName,
                          const ParseProgress& progress, Totals& added) {
    if (platform::Status begun = store.BeginPass(); !begun) {
        const bool damaged = store.Damage() && *store.Damage() == begun.error();
        return {damaged ? ParseOutcome::Damaged : ParseOutcome::Failed, begun.error(), {}, 0};
    }
    PassTally tally(store, playerName, added);
    ParseResult result = ParseLog(logFolder, tally, progress);
    if (result.outcome != ParseOutcome::Read) {
        if (platform::Status undone = store.AbortPass(); !undone)
            result.message += "; " + undone.error();
        return result;
    }
    result.gamesStored = store.PassGames();
    if (platform::Status committed = store.CommitPass(); !committed) {
        // The log has its new name: the next look at the folder counts the games.
        result.outcome = ParseOutcome::Failed;
        result.message = committed.error();
    }
    return result;
}

} // namespace

ParseResult ParseLogCommand(GameStore& store, std::string_view logFolder,
                            std::string_view playerName, const ParseProgress& progress) {
    FolderHold hold = store.Hold();
    if (hold.outcome == FolderHold::Outcome::Busy) return {ParseOutcome::Busy, hold.message, {}, 0};
    if (hold.outcome == FolderHold::Outcome::Damaged)
        return {ParseOutcome::Damaged, hold.message, {}, 0};
    if (!hold) return {ParseOutcome::Failed, hold.message, {}, 0};
    // Every record is read before the log is touched: a damaged file stores nothing.
    platform::Result<Totals> before = store.SumTotals(playerName);
    if (!before) return {ParseOutcome::Failed, before.error(), {}, 0};
    if (store.Damage()) return {ParseOutcome::Damaged, *store.Damage(), {}, 0};

    Totals added;
    ParseResult result = ParseAndStore(store, logFolder, playerName, progress, added);
    if (result.outcome != ParseOutcome::Read) return result;
    // The totals grow by the new games alone.
    Totals totals = *before;
    AddTotals(totals, added);
    if (platform::Status written = store.WriteTotals(totals, playerName); !written) {
        result.outcome = ParseOutcome::TotalsFailed;
        result.message = GamesText(result.gamesStored) + " and archived the log as " +
                         result.archivedAs + ". " + written.error();
    }
    return result;
}

} // namespace fragtally

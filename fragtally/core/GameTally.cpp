#include "fragtally/core/GameTally.h"

namespace fragtally {

GameTally::GameTally(StoreGame store, FinishStoring finish)
    : store_(std::move(store)), finish_(std::move(finish)) {}

void GameTally::OnKill(int index, std::string_view killer, std::string_view victim) {
    cache_.CountKill(index, killer, victim);
}

void GameTally::OnSuicide(int index, std::string_view name) {
    cache_.CountSuicide(index, name);
}

platform::Status GameTally::OnGameEnd() {
    int players = cache_.CompleteVictims();
    platform::Status status;
    if (players > 0) {
        status = store_(index_, players);
        if (status) ++stored_;
    }
    cache_.Recycle(); // FreeIndex, keeping the entries for the next game
    return status;
}

platform::Status GameTally::OnLogEnd() {
    return finish_ ? finish_() : platform::Status();
}

ParseResult ParseAndStore(GameStore& store, std::string_view logFolder,
                          const ParseProgress& progress) {
    auto mark = store.Mark();
    if (!mark) return {ParseOutcome::Failed, mark.error(), {}, 0};
    if (store.Damage()) return {ParseOutcome::Failed, *store.Damage(), {}, 0};

    GameTally tally([&store](const PlayerIndex& index,
                             int players) { return store.AppendGame(index, players); },
                    [&store] { return store.EndAppending(); });
    store.BeginAppending();
    ParseResult result = ParseLog(logFolder, tally, progress);
    (void)store.EndAppending(); // a pass that failed before its end still lets go of the file
    if (result.outcome == ParseOutcome::Failed) {
        // A game refused part way leaves at most unused bytes after the count; only games that
        // were stored whole need taking back.
        if (tally.StoredGames() > 0) {
            if (auto undone = store.Rollback(*mark); !undone)
                result.message += "; " + undone.error();
        }
        return result;
    }
    result.gamesStored = tally.StoredGames();
    return result;
}

} // namespace fragtally

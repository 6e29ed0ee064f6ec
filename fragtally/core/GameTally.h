#pragma once
// The sink of a pass over the log: counts the current game and hands each finished game to the
// store operation it was made with.

#include "fragtally/core/Files.h"
#include "fragtally/core/Parse.h"
#include "fragtally/core/Tally.h"

#include <functional>

namespace fragtally {

class GameTally : public LogSink {
public:
    using StoreGame = std::function<platform::Status(const PlayerIndex&, int players)>;
    using FinishStoring = std::function<platform::Status()>;

    explicit GameTally(StoreGame store, FinishStoring finish = {});
    GameTally(const GameTally&) = delete; // the cache points into this tally's index
    GameTally& operator=(const GameTally&) = delete;

    void OnKill(int index, std::string_view killer, std::string_view victim) override;
    void OnSuicide(int index, std::string_view name) override;
    // Completes the square and stores a game with players; an empty game is not stored.
    platform::Status OnGameEnd() override;
    platform::Status OnLogEnd() override;

    const PlayerIndex& Index() const { return index_; }
    int StoredGames() const { return stored_; }

private:
    StoreGame store_;
    FinishStoring finish_;
    PlayerIndex index_;
    IndexCache cache_{index_};
    int stored_ = 0;
};

// The Parse Log command's pass: ParseLog with a GameTally storing into `store`. When the pass
// fails, games.dat is put back as it was before it, so that no game is stored twice or from a
// log that is still waiting to be read; a damaged games.dat is refused before the log is touched.
ParseResult ParseAndStore(GameStore& store, std::string_view logFolder,
                          const ParseProgress& progress = {});

} // namespace fragtally

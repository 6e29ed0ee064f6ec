#pragma once
// The sink of a pass over the log: counts the current game and hands each finished game to the
// store operation it was made with; and the Parse Log command built on it.

#include "fragtally/core/Files.h"
#include "fragtally/core/Parse.h"
#include "fragtally/core/Tally.h"

#include <functional>

namespace fragtally {

class GameTally : public LogSink {
public:
    using StoreGame = std::function<platform::Status(const PlayerIndex&, int players)>;

    explicit GameTally(StoreGame store);
    GameTally(const GameTally&) = delete; // the merger points into this tally's index
    GameTally& operator=(const GameTally&) = delete;

    void OnSection(const GameSection& section) override;
    // Completes the square and stores a game with players; an empty game is not stored.
    platform::Status OnGameEnd() override;

    const PlayerIndex& Index() const { return index_; }
    int StoredGames() const { return stored_; }

private:
    StoreGame store_;
    PlayerIndex index_;
    GameMerger merger_{index_};
    int stored_ = 0;
};

// The Parse Log command, as the window and the command line both run it: with the data folder
// held (a pass cut off before is finished or undone first), every stored record is checked,
// ParseLog with a GameTally stores the log's games as one pass of the store (Files.h), all of
// them with the log archived or none with the log in place, and totals.dat is rebuilt for
// `playerName`. A damaged games.dat is refused before the log is touched.
ParseResult ParseLogCommand(GameStore& store, std::string_view logFolder,
                            std::string_view playerName, const ParseProgress& progress = {});

} // namespace fragtally

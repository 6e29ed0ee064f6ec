// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The sink of a pass over the log: counts the current game and hands each finished game to the
// store operation it was made with.

#include "fragtally/core/GameMerger.h"
#include "fragtally/core/LogSink.h"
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

private:
    StoreGame store_;
    PlayerIndex index_;
    GameMerger merger_{index_};
};

} // namespace fragtally

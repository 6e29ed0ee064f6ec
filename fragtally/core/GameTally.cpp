// SPDX-License-Identifier: GPL-3.0-or-later
#include "fragtally/core/GameTally.h"

namespace fragtally {

GameTally::GameTally(StoreGame store) : store_(std::move(store)) {}

void GameTally::OnSection(const GameSection& section) {
    merger_.Merge(section);
}

platform::Status GameTally::OnGameEnd() {
    int players = merger_.CompleteVictims();
    platform::Status status;
    if (players > 0) status = store_(index_, players);
    merger_.Recycle(); // FreeIndex, keeping the entries for the next game
    return status;
}

} // namespace fragtally

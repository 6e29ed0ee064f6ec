// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A game's sections, counted ahead, merged in log order into the player index of the game.

#include "fragtally/core/Sections.h"
#include "fragtally/core/Tally.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace fragtally {

// Merges the sections of one game, in log order, into `index`: the very trees that CountKill,
// CountSuicide and CompleteVictims build line by line, at a cost that follows the players of the
// sections instead of their lines. Every entry of the index must be added through it.
class GameMerger {
public:
    explicit GameMerger(PlayerIndex& index) : index_(index) {}

    void Merge(const GameSection& section);
    // As CompleteVictims; returns the number of players.
    int CompleteVictims();
    // Empties the index as FreeIndex does, keeping its entries for the next game's players: a
    // game costs no allocations once the games before it were as big.
    void Recycle();

private:
    std::uint32_t Slot(std::string_view name); // adds the player where he is missing

    PlayerIndex& index_;
    NameSlots slots_;
    std::vector<PlayerEntry*> entries_;              // by slot
    std::vector<std::vector<VictimEntry*>> victims_; // by slot, then by victim slot
    std::vector<std::uint32_t> sectionSlots_;        // the merged section's players' slots
    std::vector<std::uint32_t> order_;               // CompleteVictims: the slots in name order
    std::vector<VictimEntry*> higher_;               // and the nearest higher victim of each
    std::vector<std::unique_ptr<PlayerEntry>> sparePlayers_;
    std::vector<std::unique_ptr<VictimEntry>> spareVictims_;
};

} // namespace fragtally

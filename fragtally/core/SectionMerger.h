// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The sections of one game, counted ahead in the chunks the game spans, merged in log order into
// one section of the whole game: what a SectionCounter would have counted from all of its lines,
// and what the records of a game are laid out from (EncodeSection).

#include "fragtally/core/Sections.h"

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace fragtally {

class SectionMerger {
public:
    // Adds the section, which follows those merged before it in the game: its players' counters
    // to theirs (a player new to the game after them), its victims' counts likewise.
    void Merge(const GameSection& section);
    // The game merged so far. Its names are the merger's own: the text the sections were read
    // from may go meanwhile.
    GameSection Game() const { return {players_, victims_}; }
    // Forgets the game, keeping the memory for the next one.
    void Clear();

private:
    std::uint32_t PlayerOf(std::string_view name); // adds the player where he is missing

    NameSlots slots_;
    std::deque<std::string> names_; // the first `named_` are the game's: a deque never moves them
    std::size_t named_ = 0;
    std::vector<SectionPlayer> players_;
    std::vector<SectionVictim> victims_;
    PairPlaces pairs_;
    std::vector<std::uint32_t> places_; // of the players of the section being merged
};

} // namespace fragtally

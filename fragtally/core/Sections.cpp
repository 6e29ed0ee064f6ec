// SPDX-License-Identifier: GPL-3.0-or-later
#include "fragtally/core/Sections.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace fragtally {

// Counts lines into sections that lie end to end in players_ and victims_, each beginning where
// its entry in sections_ says. Names become player places through NameSlots, and PairPlaces leads
// from a killer and victim to their victim entry. Begin empties both tables, so places start at 0
// again, and those stored in victim entries and chains are relative to the section's start.
std::uint32_t NameSlots::Add(std::string_view name, std::uint64_t hash) {
    std::size_t mask = table_.size() - 1;
    names_.push_back({name, hash});
    // Kept at most half full; grown by rehashing every slot.
    if (names_.size() * 2 > table_.size()) {
        // The 33rd name makes 66 > 64, and the table goes to 128. The new name is already in
        // names_, so the rehash places it too. On the first call the table is empty, and the mask
        // is set here before anything uses it.
        table_.assign(std::max<std::size_t>(64, table_.size() * 2), 0);
        mask = table_.size() - 1;
        for (std::size_t s = 0; s < names_.size(); ++s) {
            std::size_t at = names_[s].hash & mask;
            while (table_[at] != 0)
                at = (at + 1) & mask;
            table_[at] = static_cast<std::uint32_t>(s + 1);
        }
    } else {
        std::size_t at = hash & mask;
        while (table_[at] != 0)
            at = (at + 1) & mask;
        table_[at] = static_cast<std::uint32_t>(names_.size());
    }
    return static_cast<std::uint32_t>(names_.size() - 1);
}

void NameSlots::Clear() {
    names_.clear();
    // A number left behind would point past the emptied names_.
    std::fill(table_.begin(), table_.end(), 0);
}

void SectionCounter::Clear() {
    players_.clear();
    victims_.clear();
    sections_.clear();
    // Counting uses sections_.back(), so there must be a section at once.
    Begin();
}

void PairPlaces::Grow() {
    std::vector<Pair> old(std::max<std::size_t>(64, pairs_.size() * 2));
    old.swap(pairs_);
    for (const Pair& pair : old) {
        // Entries of earlier rounds are dropped here. Fresh ones carry round 0, which Clear never
        // leaves as the current round, so they read as free.
        if (pair.round != round_) continue;
        std::size_t at = Hash(pair.key, pairs_.size());
        while (pairs_[at].round == round_)
            at = (at + 1) & (pairs_.size() - 1);
        pairs_[at] = pair;
    }
}

void SectionCounter::Begin() {
    sections_.push_back({players_.size(), victims_.size()});
    slots_.Clear();
    pairs_.Clear();
}

// Only the players' names are moved to the arena. The slots still point at the old text, which is
// why the last section takes no more lookups afterwards.
void SectionCounter::KeepNames(std::size_t i, TextArena& arena) {
    const std::size_t end = i + 1 < sections_.size() ? sections_[i + 1].players : players_.size();
    for (std::size_t p = sections_[i].players; p < end; ++p)
        players_[p].name = arena.Keep(players_[p].name);
}

// With starts {0, 0} and {3, 2}, section 0 is players 0 to 2 and victims 0 and 1. The spans look
// into the vectors, so further counting may leave them dangling.
GameSection SectionCounter::Section(std::size_t i) const {
    const Start begin = sections_[i];
    const Start end =
        i + 1 < sections_.size() ? sections_[i + 1] : Start{players_.size(), victims_.size()};
    return {std::span(players_).subspan(begin.players, end.players - begin.players),
            std::span(victims_).subspan(begin.victims, end.victims - begin.victims)};
}

std::uint32_t SectionCounter::Find(std::string_view name) {
    // Cut before the lookup, so that names alike once cut share one player.
    name = CutName(name);
    bool added = false;
    const std::uint32_t slot = slots_.Find(name, added);
    if (added) {
        SectionPlayer& player = players_.emplace_back();
        player.name = name;
    }
    return slot;
}

void SectionCounter::CountKill(int messageIndex, std::string_view killer, std::string_view victim) {
    // Checked before any lookup, so that a message out of range adds no player.
    if (messageIndex < 0 || messageIndex >= static_cast<int>(KillCounterOf.size())) return;
    const std::uint32_t k = Find(killer);
    CountKillBetween(messageIndex, k, Find(victim));
}

void SectionCounter::CountKillBetween(int messageIndex, std::uint32_t k, std::uint32_t v) {
    if (messageIndex < 0 || messageIndex >= static_cast<int>(KillCounterOf.size())) return;
    const std::size_t first = sections_.back().players;
    ++players_[first + k].kills[KillCounterOf[static_cast<std::size_t>(messageIndex)]];
    // From FirstCapture on, a message raises the killer's counter but makes no victim entry.
    if (messageIndex >= FirstCapture) return;

    // The pair's victim entry: found by the pair, or added at the end of the killer's list.
    bool added = false;
    std::uint32_t& place = pairs_.Find(k, v, added);
    if (added) {
        // Relative to the section: if it begins at victim 5 and victims_ holds 7, the new place is
        // 2.
        place = static_cast<std::uint32_t>(victims_.size() - sections_.back().victims);
        victims_.push_back({v, 0, NoVictim});
        SectionPlayer& player = players_[first + k];
        if (player.lastVictim == NoVictim)
            player.firstVictim = place;
        else
            victims_[sections_.back().victims + player.lastVictim].next = place;
        player.lastVictim = place;
    }
    ++victims_[sections_.back().victims + place].count;
}

void SectionCounter::CountSuicide(int messageIndex, std::string_view name) {
    if (messageIndex < 0 || messageIndex >= static_cast<int>(SuicideCounterOf.size())) return;
    CountSuicideOf(messageIndex, Find(name));
}

// The place must come from PlayerOf in the current section; after Begin it would mean another
// player or none.
void SectionCounter::CountSuicideOf(int messageIndex, std::uint32_t player) {
    if (messageIndex < 0 || messageIndex >= static_cast<int>(SuicideCounterOf.size())) return;
    ++players_[sections_.back().players + player]
          .suicides[SuicideCounterOf[static_cast<std::size_t>(messageIndex)]];
}
} // namespace fragtally

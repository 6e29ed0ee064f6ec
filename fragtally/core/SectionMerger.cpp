// SPDX-License-Identifier: GPL-3.0-or-later
#include "fragtally/core/SectionMerger.h"

namespace fragtally {

// Sections number their players from 0 on their own, so merging is a renumbering: Merge turns each
// section's places into places in the whole game through PlayerOf, adds the counters, then follows
// each killer's chain of victims and adds counts pair by pair. A slot number is also an index into
// players_, so the two grow together and Clear empties both. Names are copied into names_, and
// slot and player both point at the copy.
std::uint32_t SectionMerger::PlayerOf(std::string_view name) {
    bool added = false;
    const std::uint32_t place = slots_.Find(name, added);
    if (!added) return place;
    if (named_ == names_.size()) names_.emplace_back();
    const std::string& kept = names_[named_++].assign(name);
    slots_.Keep(place, kept);
    players_.emplace_back().name = kept;
    return place;
}

void SectionMerger::Merge(const GameSection& section) {
    // The players in the order the section met them, then each one's victims in theirs: the
    // order in which counting all of the game's lines would have met them.
    places_.resize(section.players.size());
    for (std::size_t i = 0; i < section.players.size(); ++i) {
        const SectionPlayer& player = section.players[i];
        places_[i] = PlayerOf(player.name);
        SectionPlayer& merged = players_[places_[i]];
        for (std::size_t c = 0; c < KillCount; ++c)
            merged.kills[c] = AddCount(merged.kills[c], player.kills[c]);
        for (std::size_t c = 0; c < SuicideCount; ++c)
            merged.suicides[c] = AddCount(merged.suicides[c], player.suicides[c]);
    }
    // Needs a pass of its own: a victim may stand later in the section than his killer, so places_
    // must be complete before victims are translated.
    for (std::size_t i = 0; i < section.players.size(); ++i) {
        const std::uint32_t killer = places_[i];
        for (std::uint32_t v = section.players[i].firstVictim; v != NoVictim;
             v = section.victims[v].next) {
            const SectionVictim& victim = section.victims[v];
            bool added = false;
            // The reference leads into the pair table, and a new pair must have its place set
            // before the count below uses it.
            std::uint32_t& place = pairs_.Find(killer, places_[victim.player], added);
            if (added) {
                place = static_cast<std::uint32_t>(victims_.size());
                victims_.push_back({places_[victim.player], 0, NoVictim});
                SectionPlayer& merged = players_[killer];
                if (merged.lastVictim == NoVictim)
                    merged.firstVictim = place;
                else
                    victims_[merged.lastVictim].next = place;
                merged.lastVictim = place;
            }
            victims_[place].count = AddCount(victims_[place].count, victim.count);
        }
    }
}

void SectionMerger::Clear() {
    slots_.Clear();
    // The strings stay in names_ to be assigned over, so names handed out by Game() do not outlast
    // the next Merge.
    named_ = 0;
    players_.clear();
    victims_.clear();
    pairs_.Clear();
}

} // namespace fragtally

// SPDX-License-Identifier: GPL-3.0-or-later
#include "fragtally/core/GameMerger.h"

#include "fragtally/core/Trees.h"

namespace fragtally {

using trees::FindOrAdd;
using trees::Take;

std::uint32_t GameMerger::Slot(std::string_view name) {
    bool added = false;
    const std::uint32_t slot = slots_.Find(name, added);
    if (!added) return slot;
    PlayerEntry* entry = &FindOrAdd(index_.Root, name, [this] { return Take(sparePlayers_); });
    slots_.Keep(slot, entry->Name); // the section's text goes; the entry's name stays
    entries_.push_back(entry);
    if (victims_.size() <= slot)
        victims_.emplace_back();
    else
        victims_[slot].clear();
    return slot;
}

void GameMerger::Merge(const GameSection& section) {
    const std::size_t players = section.players.size();
    sectionSlots_.resize(players);
    // The players in the order the lines met them, then each one's victims in theirs: the
    // player index and each victim index are apart, so this builds the trees the lines build.
    for (std::size_t i = 0; i < players; ++i) {
        const SectionPlayer& player = section.players[i];
        sectionSlots_[i] = Slot(player.name);
        PlayerEntry& entry = *entries_[sectionSlots_[i]];
        for (std::size_t c = 0; c < KillCount; ++c)
            entry.Kills[c] = AddCount(entry.Kills[c], player.kills[c]);
        for (std::size_t c = 0; c < SuicideCount; ++c)
            entry.Suicides[c] = AddCount(entry.Suicides[c], player.suicides[c]);
    }
    for (std::size_t i = 0; i < players; ++i) {
        const std::uint32_t killer = sectionSlots_[i];
        std::vector<VictimEntry*>& row = victims_[killer];
        for (std::uint32_t v = section.players[i].firstVictim; v != NoVictim;
             v = section.victims[v].next) {
            const SectionVictim& victim = section.victims[v];
            const std::uint32_t slot = sectionSlots_[victim.player];
            if (row.size() <= slot) row.resize(slot + 1, nullptr);
            VictimEntry*& entry = row[slot];
            if (!entry)
                entry = &FindOrAdd(entries_[killer]->Victims, entries_[slot]->Name,
                                   [this] { return Take(spareVictims_); });
            entry->Count = AddCount(entry->Count, victim.count);
        }
    }
}

int GameMerger::CompleteVictims() {
    // The same additions in the same order as CompleteVictims, each put where the search for it
    // would end without searching: a name missing from a tree goes under its nearest lower name
    // in the tree when that has no higher subtree, else under its nearest higher one.
    const std::size_t used = slots_.Size();
    std::vector<std::uint32_t>& order = order_;
    order.clear();
    trees::WalkInOrder(index_.Root.get(), [&](PlayerEntry& entry) {
        bool added = false;
        order.push_back(slots_.Find(entry.Name, added));
    });
    std::vector<VictimEntry*>& higher = higher_;
    higher.resize(order.size());
    for (std::uint32_t p : order) {
        std::vector<VictimEntry*>& victims = victims_[p];
        victims.resize(used, nullptr);
        VictimEntry* next = nullptr;
        for (std::size_t i = order.size(); i-- > 0;) {
            higher[i] = next;
            if (victims[order[i]]) next = victims[order[i]];
        }
        VictimEntry* lower = nullptr;
        for (std::size_t i = 0; i < order.size(); ++i) {
            VictimEntry*& victim = victims[order[i]];
            if (!victim) {
                std::unique_ptr<VictimEntry>* link = &entries_[p]->Victims;
                if (lower && !lower->Higher)
                    link = &lower->Higher;
                else if (higher[i])
                    link = &higher[i]->Lower;
                *link = Take(spareVictims_);
                (*link)->Name.assign(entries_[order[i]]->Name);
                victim = link->get();
            }
            lower = victim;
        }
    }
    return static_cast<int>(order.size());
}

void GameMerger::Recycle() {
    // As FreeIndex, but the entries are cleared and kept for the next game.
    trees::Dismantle(index_.Root, sparePlayers_, [this](PlayerEntry& entry) {
        trees::Dismantle(entry.Victims, spareVictims_,
                         [](VictimEntry& victim) { victim.Count = 0; });
        entry.Kills = {};
        entry.Suicides = {};
    });
    slots_.Clear();
    entries_.clear();
}

} // namespace fragtally

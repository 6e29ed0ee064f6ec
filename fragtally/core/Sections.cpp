// SPDX-License-Identifier: GPL-3.0-or-later
#include "fragtally/core/Sections.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace fragtally {

std::uint32_t NameSlots::Add(std::string_view name, std::uint64_t hash) {
    std::size_t mask = table_.size() - 1;
    names_.push_back({name, hash});
    // Kept at most half full; grown by rehashing every slot.
    if (names_.size() * 2 > table_.size()) {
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
    std::fill(table_.begin(), table_.end(), 0);
}

void SectionCounter::Clear() {
    players_.clear();
    victims_.clear();
    sections_.clear();
    Begin();
}

void SectionCounter::Begin() {
    sections_.push_back({players_.size(), victims_.size()});
    slots_.Clear();
    pairsUsed_ = 0;
    if (++section_ == 0) { // the numbers went round: no old entry may pass for a new one
        std::fill(pairs_.begin(), pairs_.end(), Pair{0, 0, 0});
        section_ = 1;
    }
}

GameSection SectionCounter::Section(std::size_t i) const {
    const Start begin = sections_[i];
    const Start end =
        i + 1 < sections_.size() ? sections_[i + 1] : Start{players_.size(), victims_.size()};
    return {std::span(players_).subspan(begin.players, end.players - begin.players),
            std::span(victims_).subspan(begin.victims, end.victims - begin.victims)};
}

std::uint32_t SectionCounter::Find(std::string_view name) {
    name = CutName(name);
    bool added = false;
    const std::uint32_t slot = slots_.Find(name, added);
    if (added) {
        SectionPlayer& player = players_.emplace_back();
        player.name = name;
    }
    return slot;
}

namespace {

// A pair's place in a table of `size` entries (a power of two): the top bits of a Fibonacci
// hash, which every bit of both halves of the key reaches.
std::size_t PairHash(std::uint64_t key, std::size_t size) {
    return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> (64 - std::countr_zero(size)));
}

} // namespace

void SectionCounter::CountKill(int messageIndex, std::string_view killer, std::string_view victim) {
    if (messageIndex < 0 || messageIndex >= static_cast<int>(KillCounterOf.size())) return;
    const std::uint32_t k = Find(killer);
    CountKillBetween(messageIndex, k, Find(victim));
}

void SectionCounter::CountKillBetween(int messageIndex, std::uint32_t k, std::uint32_t v) {
    if (messageIndex < 0 || messageIndex >= static_cast<int>(KillCounterOf.size())) return;
    const std::size_t first = sections_.back().players;
    ++players_[first + k].kills[KillCounterOf[static_cast<std::size_t>(messageIndex)]];
    if (messageIndex >= FirstCapture) return;

    // The pair's victim entry: found by the pair, or added at the end of the killer's list.
    if ((pairsUsed_ + 1) * 2 > pairs_.size()) {
        std::vector<Pair> old(std::max<std::size_t>(64, pairs_.size() * 2), Pair{0, 0, 0});
        old.swap(pairs_);
        for (const Pair& pair : old) {
            if (pair.section != section_) continue;
            std::size_t at = PairHash(pair.key, pairs_.size());
            while (pairs_[at].section == section_)
                at = (at + 1) & (pairs_.size() - 1);
            pairs_[at] = pair;
        }
    }
    const std::uint64_t key = static_cast<std::uint64_t>(k) << 32 | v;
    std::size_t at = PairHash(key, pairs_.size());
    while (pairs_[at].section == section_ && pairs_[at].key != key)
        at = (at + 1) & (pairs_.size() - 1);
    if (pairs_[at].section != section_) {
        const auto added = static_cast<std::uint32_t>(victims_.size() - sections_.back().victims);
        victims_.push_back({v, 0, NoVictim});
        SectionPlayer& player = players_[first + k];
        if (player.lastVictim == NoVictim)
            player.firstVictim = added;
        else
            victims_[sections_.back().victims + player.lastVictim].next = added;
        player.lastVictim = added;
        pairs_[at] = {key, added, section_};
        ++pairsUsed_;
    }
    ++victims_[sections_.back().victims + pairs_[at].victim].count;
}

void SectionCounter::CountSuicide(int messageIndex, std::string_view name) {
    if (messageIndex < 0 || messageIndex >= static_cast<int>(SuicideCounterOf.size())) return;
    CountSuicideOf(messageIndex, Find(name));
}

void SectionCounter::CountSuicideOf(int messageIndex, std::uint32_t player) {
    if (messageIndex < 0 || messageIndex >= static_cast<int>(SuicideCounterOf.size())) return;
    ++players_[sections_.back().players + player]
          .suicides[SuicideCounterOf[static_cast<std::size_t>(messageIndex)]];
}
} // namespace fragtally

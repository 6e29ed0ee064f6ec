// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A game's lines counted ahead, on a worker thread while the log is read, a stretch (a section)
// at a time: each section's players with their counters, and whom each of them killed.

#include "fragtally/core/Bytes.h"
#include "fragtally/core/Tally.h"
#include "fragtally/core/TextArena.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>
#include <vector>

namespace fragtally {

// Names to slot numbers 0, 1, 2 ... in the order they were added, found by a hash. Every name
// of every line that counts is looked up here: the lookup is inline, the adding apart.
class NameSlots {
public:
    // The slot of `name`; `added` tells whether it was added now.
    std::uint32_t Find(std::string_view name, bool& added) {
        const std::uint64_t hash = Hash(name);
        const std::size_t mask = table_.size() - 1;
        if (!table_.empty())
            for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
                const std::uint32_t slot = table_[at];
                if (slot == 0) break;
                const Named& candidate = names_[slot - 1];
                if (candidate.hash == hash && candidate.name.size() == name.size() &&
                    SameBytes(candidate.name.data(), name.data(), name.size())) {
                    added = false;
                    return slot - 1;
                }
            }
        added = true;
        return Add(name, hash);
    }
    // Where the name of `slot` is kept from now on: a slot only points at its name.
    void Keep(std::uint32_t slot, std::string_view name) { names_[slot].name = name; }
    std::size_t Size() const { return names_.size(); }
    void Clear();

private:
    struct Named {
        std::string_view name;
        std::uint64_t hash;
    };

    // The first and the last bytes and the length, read as whole words (overlapping in a short
    // name): names of one game seldom share all three, and an equal hash is always checked by
    // comparing the names.
    static std::uint64_t Hash(std::string_view name) {
        const char* p = name.data();
        const std::size_t n = name.size();
        std::uint64_t head = 0, tail = 0;
        if (n >= 8) {
            std::memcpy(&head, p, 8);
            std::memcpy(&tail, p + n - 8, 8);
        } else if (n >= 4) {
            std::memcpy(&head, p, 4);
            std::memcpy(&tail, p + n - 4, 4);
        } else if (n > 0) {
            head = static_cast<unsigned char>(p[0]) | static_cast<unsigned char>(p[n / 2]) << 8 |
                   static_cast<unsigned>(static_cast<unsigned char>(p[n - 1])) << 16;
        }
        std::uint64_t hash = (head ^ (tail * 0x9E3779B97F4A7C15ull) ^ n) * 0xFF51AFD7ED558CCDull;
        return hash ^ hash >> 29;
    }
    std::uint32_t Add(std::string_view name, std::uint64_t hash);

    std::vector<std::uint32_t> table_; // open addressing: slot + 1, 0 for empty
    std::vector<Named> names_;
};

// A stretch of one game's lines, counted ahead: its players in the order CountKill and
// CountSuicide would first meet them (a killer before his victim), each with his counters over
// the stretch and the players he killed, in the order of their first kill. The names are those
// of the lines, cut as CutName cuts them; they point into the text the lines were read from.
inline constexpr std::uint32_t NoVictim = 0xFFFFFFFF;
struct SectionVictim {
    std::uint32_t player; // the victim's place among the section's players
    std::int32_t count;
    std::uint32_t next; // the killer's next victim (in the section's victims), or NoVictim
};
struct SectionPlayer {
    std::string_view name;
    KillCounters kills{};
    SuicideCounters suicides{};
    std::uint32_t firstVictim = NoVictim, lastVictim = NoVictim;
};
struct GameSection {
    std::span<const SectionPlayer> players;
    std::span<const SectionVictim> victims;
    bool Empty() const { return players.empty(); }
};

// Pairs of players' places (a killer's and a victim's) to the place of their victim entry, by
// open addressing; emptied at once, by the number of the round an entry was made in.
class PairPlaces {
public:
    PairPlaces() { Clear(); }
    void Clear() {
        used_ = 0;
        if (++round_ == 0) { // the numbers went round: no old entry may pass for a new one
            std::fill(pairs_.begin(), pairs_.end(), Pair{});
            round_ = 1;
        }
    }
    // The pair's place; `added` when it had none, whose place the caller then sets.
    std::uint32_t& Find(std::uint32_t killer, std::uint32_t victim, bool& added) {
        if ((used_ + 1) * 2 > pairs_.size()) Grow();
        const std::uint64_t key = static_cast<std::uint64_t>(killer) << 32 | victim;
        std::size_t at = Hash(key, pairs_.size());
        while (pairs_[at].round == round_ && pairs_[at].key != key)
            at = (at + 1) & (pairs_.size() - 1);
        added = pairs_[at].round != round_;
        if (added) {
            pairs_[at] = {key, 0, round_};
            ++used_;
        }
        return pairs_[at].place;
    }

private:
    struct Pair {
        std::uint64_t key = 0;
        std::uint32_t place = 0;
        std::uint32_t round = 0;
    };
    // A pair's place in a table of `size` entries (a power of two): the top bits of a Fibonacci
    // hash, which every bit of both halves of the key reaches.
    static std::size_t Hash(std::uint64_t key, std::size_t size) {
        return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >>
                                        (64 - std::countr_zero(size)));
    }
    void Grow(); // kept at most half full

    std::vector<Pair> pairs_;
    std::size_t used_ = 0;
    std::uint32_t round_ = 0;
};

// Counts lines into sections, one after the other, all of them kept until Clear: a chunk of the
// log holds many short games, and their sections share the counter's memory.
class SectionCounter {
public:
    SectionCounter() { Clear(); }
    void Clear(); // forgets every section, keeping the memory, and begins the first
    void Begin(); // begins the next section
    void CountKill(int messageIndex, std::string_view killer, std::string_view victim);
    void CountSuicide(int messageIndex, std::string_view name);
    // The same by the players' places in the current section, for a reader that knows them
    // already: PlayerOf gives a name's place, adding the player where he is missing.
    std::uint32_t PlayerOf(std::string_view name) { return Find(name); }
    void CountKillBetween(int messageIndex, std::uint32_t killer, std::uint32_t victim);
    void CountSuicideOf(int messageIndex, std::uint32_t player);

    std::size_t Sections() const { return sections_.size(); }
    GameSection Section(std::size_t i) const;
    // Points the names of section i at copies in `arena`, for the text they were counted from
    // to go. Counting goes on with Begin or Clear.
    void KeepNames(std::size_t i, TextArena& arena);

private:
    struct Start {
        std::size_t players, victims; // where the section's begin in players_ and victims_
    };
    std::uint32_t Find(std::string_view name); // the player's place in the current section

    std::vector<SectionPlayer> players_;
    std::vector<SectionVictim> victims_;
    std::vector<Start> sections_;
    NameSlots slots_;  // the current section's names
    PairPlaces pairs_; // the current section's (killer, victim) pairs, to their victim entries
};

} // namespace fragtally

#pragma once
// A game's lines counted ahead, on a worker thread while the log is read, a stretch (a section)
// at a time: each section's players with their counters, and whom each of them killed.

#include "fragtally/core/Tally.h"

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace fragtally {

// Names to slot numbers 0, 1, 2 ... in the order they were added, found by a hash.
class NameSlots {
public:
    // The slot of `name`; `added` tells whether it was added now.
    std::uint32_t Find(std::string_view name, bool& added);
    // Where the name of `slot` is kept from now on: a slot only points at its name.
    void Keep(std::uint32_t slot, std::string_view name) { names_[slot].name = name; }
    std::size_t Size() const { return names_.size(); }
    void Clear();

private:
    struct Named {
        std::string_view name;
        std::uint64_t hash;
    };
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

// Counts lines into sections, one after the other, all of them kept until Clear: a chunk of the
// log holds many short games, and their sections share the counter's memory.
class SectionCounter {
public:
    SectionCounter() { Clear(); }
    void Clear(); // forgets every section, keeping the memory, and begins the first
    void Begin(); // begins the next section
    void CountKill(int messageIndex, std::string_view killer, std::string_view victim);
    void CountSuicide(int messageIndex, std::string_view name);

    std::size_t Sections() const { return sections_.size(); }
    GameSection Section(std::size_t i) const;

private:
    struct Start {
        std::size_t players, victims; // where the section's begin in players_ and victims_
    };
    std::uint32_t Find(std::string_view name); // the player's place in the current section

    std::vector<SectionPlayer> players_;
    std::vector<SectionVictim> victims_;
    std::vector<Start> sections_;
    NameSlots slots_; // the current section's names
    // The current section's (killer, victim) pairs, to their place in victims_: open addressing,
    // an entry counting only when it carries the current section's number.
    struct Pair {
        std::uint64_t key;
        std::uint32_t victim;
        std::uint32_t section;
    };
    std::vector<Pair> pairs_;
    std::size_t pairsUsed_ = 0;
    std::uint32_t section_ = 0; // the current section's number, from 1
};

} // namespace fragtally

#pragma once
// The players of one game: an ordered index of players, each with his kill and suicide counters
// and the index of the players he killed. At the end of a game every victim index is completed
// with all players, so the game forms a full square of killers and victims.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace fragtally {

// Names are bytes, compared byte by byte as unsigned values; the 64-byte name field holds at most
// 63 of them and ends at its NUL. A name is cut to what the field can hold (its first 63 bytes,
// and nothing from a NUL on) wherever it is stored or compared, so that a name compares the same
// in a game being counted, in games.dat and in the settings.
inline constexpr std::size_t MaxNameLength = 63;
std::string_view CutName(std::string_view name);

enum Kill {
    Gauntlet,
    MachineGun,
    Shotgun,
    Grenades,
    Rockets,
    Lightening,
    Railgun,
    Plasma,
    BFG,
    Telefrags,
    Captures,
    KillCount
};
enum Suicide {
    GrenadeSuicide,
    RocketSuicide,
    PlasmaSuicide,
    BFGSuicide,
    Fell,
    Lava,
    Fog,
    SelfSuicide,
    SuicideCount
};

using KillCounters = std::array<std::int32_t, KillCount>;       // stored order
using SuicideCounters = std::array<std::int32_t, SuicideCount>; // stored order

// The counters' titles in stored order, as the window's columns name them.
extern const std::array<std::string_view, KillCount> KillTitles;
extern const std::array<std::string_view, SuicideCount> SuicideTitles;
// The order in which the window shows the suicide counters: Fell, Lava, Fog, Grenade, Rocket,
// Plasma, BFG, Suicide.
extern const std::array<Suicide, SuicideCount> SuicideColumns;

struct VictimEntry {
    std::string Name; // empty in a game loaded from games.dat: the order names the victim
    std::int32_t Count = 0;
    std::unique_ptr<VictimEntry> Lower, Higher;
};

struct PlayerEntry {
    std::string Name;
    SuicideCounters Suicides{};
    KillCounters Kills{};
    std::unique_ptr<VictimEntry> Victims;
    std::unique_ptr<PlayerEntry> Lower, Higher;
};

// A binary search tree by name; never balanced, entries never moved or removed singly.
struct PlayerIndex {
    std::unique_ptr<PlayerEntry> Root;

    PlayerIndex() = default;
    PlayerIndex(PlayerIndex&&) noexcept = default;
    PlayerIndex& operator=(PlayerIndex&&) noexcept;
    ~PlayerIndex(); // frees without deep recursion, however unbalanced the tree
};

// Finds the entry of `name` (cut as above), adding it with zero counters when it is missing.
PlayerEntry& AddPlayer(PlayerIndex& index, std::string_view name);
// The entry of `name`, or null.
const PlayerEntry* FindPlayer(const PlayerIndex& index, std::string_view name);
// A kill or capture line, message index 0 to 13; other indices are ignored.
void CountKill(PlayerIndex& index, int messageIndex, std::string_view killer,
               std::string_view victim);
// A suicide line, message index 0 to 11; other indices are ignored.
void CountSuicide(PlayerIndex& index, int messageIndex, std::string_view name);
// Completes every victim index with all players; returns the number of players.
int CompleteVictims(PlayerIndex& index);
void FreeIndex(PlayerIndex& index);

// Names to slot numbers 0, 1, 2 ... in the order they were added, found by a hash.
class NameSlots {
public:
    // The slot of `name`; `added` tells whether it was added now.
    std::uint32_t Find(std::string_view name, bool& added);
    // Where the name of `slot` is kept from now on: a slot only points at its name.
    void Keep(std::uint32_t slot, std::string_view name) { names_[slot].name = name; }
    std::string_view Name(std::uint32_t slot) const { return names_[slot].name; }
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

// A stretch of one game's lines, counted ahead (on a worker thread, while the log is read): its
// players in the order CountKill and CountSuicide would first meet them (a killer before his
// victim), each with his counters over the stretch and the players he killed, in the order of
// their first kill. The names are those of the lines, cut as CutName cuts them; they point into
// the text the lines were read from.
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

// In-order walks, ascending by name (for a loaded game: in file order).
void ForEachPlayer(const PlayerIndex& index, const std::function<void(const PlayerEntry&)>& visit);
void ForEachVictim(const PlayerEntry& player, const std::function<void(const VictimEntry&)>& visit);

} // namespace fragtally

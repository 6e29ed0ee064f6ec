// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The players of one game: an ordered index of players, each with his kill and suicide counters
// and the index of the players he killed. At the end of a game every victim index is completed
// with all players, so the game forms a full square of killers and victims.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace fragtally {

// Names are bytes, compared byte by byte as unsigned values; the 64-byte name field holds at most
// 63 of them and ends at its NUL. A name is cut to what the field can hold (its first 63 bytes,
// and nothing from a NUL on) wherever it is stored or compared, so that a name compares the same
// in a game being counted, in games.dat and in the settings.
inline constexpr std::size_t MaxNameLength = 63;
inline std::string_view CutName(std::string_view name) {
    name = name.substr(0, MaxNameLength);
    return name.substr(0, name.find('\0'));
}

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

// Which counter each message index of the log's kill and suicide messages counts in. The kill
// messages from FirstCapture on are flag captures: they name no victim.
inline constexpr int FirstCapture = 12;
inline constexpr std::array<Kill, 14> KillCounterOf{
    Gauntlet,   MachineGun, Shotgun, Grenades, Grenades,  Rockets,  Rockets,
    Lightening, Railgun,    Plasma,  BFG,      Telefrags, Captures, Captures};
inline constexpr std::array<Suicide, 12> SuicideCounterOf{
    GrenadeSuicide, GrenadeSuicide, RocketSuicide, RocketSuicide, PlasmaSuicide, PlasmaSuicide,
    BFGSuicide,     Fell,           Lava,          Fog,           SelfSuicide,   SelfSuicide};

// Counters add as the file's 32-bit counters do: past the top they wrap, never trap.
inline std::int32_t AddCount(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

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

// In-order walks, ascending by name (for a loaded game: in file order).
void ForEachPlayer(const PlayerIndex& index, const std::function<void(const PlayerEntry&)>& visit);
void ForEachVictim(const PlayerEntry& player, const std::function<void(const VictimEntry&)>& visit);

} // namespace fragtally

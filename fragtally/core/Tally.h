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

#include "platform/Result.h"

namespace fragtally {

// Names are bytes, compared byte by byte; the 64-byte name field holds at most 63 of them. A
// longer name is cut to its first 63 bytes wherever it is stored or compared.
inline constexpr std::size_t MaxNameLength = 63;
std::string_view CutName(std::string_view name);

enum Kill { Gauntlet, MachineGun, Shotgun, Grenades, Rockets, Lightening, Railgun, Plasma, BFG,
            Telefrags, Captures, KillCount };
enum Suicide { GrenadeSuicide, RocketSuicide, PlasmaSuicide, BFGSuicide, Fell, Lava, Fog,
               SelfSuicide, SuicideCount };

using KillCounters = std::array<std::int32_t, KillCount>;       // stored order
using SuicideCounters = std::array<std::int32_t, SuicideCount>; // stored order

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

PlayerEntry& AddPlayer(PlayerIndex& index, std::string_view name);
void CountKill(PlayerIndex& index, int messageIndex, std::string_view killer,
               std::string_view victim);
void CountSuicide(PlayerIndex& index, int messageIndex, std::string_view name);
int CompleteVictims(PlayerIndex& index);
void FreeIndex(PlayerIndex& index);

// In-order walks, ascending by name (for a loaded game: in file order).
void ForEachPlayer(const PlayerIndex& index, const std::function<void(const PlayerEntry&)>& visit);
void ForEachVictim(const PlayerEntry& player, const std::function<void(const VictimEntry&)>& visit);

} // namespace fragtally

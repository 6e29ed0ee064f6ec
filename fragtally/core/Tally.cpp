// SPDX-License-Identifier: GPL-3.0-or-later
#include "fragtally/core/Tally.h"

#include "fragtally/core/Trees.h"

#include <vector>

namespace fragtally {

using trees::FindOrAdd;

// Counts a game's log messages into a search tree of players, each owning a tree of his victims.
// CountKill and CountSuicide turn a message index into a counter and add missing names as they go;
// CompleteVictims, run once the counting is done, fills the gaps before the victims are read as a
// square. These titles are looked up by enum value, so their order must follow the enums.
const std::array<std::string_view, KillCount> KillTitles{
    "Gauntlet", "Machine Gun", "Shotgun", "Grenades",  "Rockets", "Lightening",
    "Railgun",  "Plasma",      "BFG",     "Telefrags", "Captures"};
const std::array<std::string_view, SuicideCount> SuicideTitles{
    "Grenade", "Rocket", "Plasma", "BFG", "Fell", "Lava", "Fog", "Suicide"};
const std::array<Suicide, SuicideCount> SuicideColumns{
    Fell, Lava, Fog, GrenadeSuicide, RocketSuicide, PlasmaSuicide, BFGSuicide, SelfSuicide};

PlayerIndex& PlayerIndex::operator=(PlayerIndex&& other) noexcept {
    if (this != &other) {
        // Moving Root straight over the old tree would destroy it node within node, as deep as the
        // tree is unbalanced.
        FreeIndex(*this);
        Root = std::move(other.Root);
    }
    return *this;
}

PlayerIndex::~PlayerIndex() {
    FreeIndex(*this);
}

PlayerEntry& AddPlayer(PlayerIndex& index, std::string_view name) {
    return FindOrAdd(index.Root, CutName(name));
}

const PlayerEntry* FindPlayer(const PlayerIndex& index, std::string_view name) {
    // Cut as AddPlayer cuts it, so a 70-byte name finds the entry stored under its first 63 bytes.
    name = CutName(name);
    const PlayerEntry* entry = index.Root.get();
    while (entry) {
        int order = name.compare(entry->Name);
        if (order == 0) return entry;
        entry = order < 0 ? entry->Lower.get() : entry->Higher.get();
    }
    return nullptr;
}

void CountKill(PlayerIndex& index, int messageIndex, std::string_view killer,
               std::string_view victim) {
    if (messageIndex < 0 || messageIndex >= static_cast<int>(KillCounterOf.size())) return;
    PlayerEntry& entry = AddPlayer(index, killer);
    ++entry.Kills[KillCounterOf[static_cast<std::size_t>(messageIndex)]];
    // Messages 12 and 13 raise Captures but leave the victim tree alone; message 4 raises Grenades
    // and the victim's count.
    if (messageIndex < FirstCapture) ++FindOrAdd(entry.Victims, CutName(victim)).Count;
    AddPlayer(index, victim);
}

void CountSuicide(PlayerIndex& index, int messageIndex, std::string_view name) {
    if (messageIndex < 0 || messageIndex >= static_cast<int>(SuicideCounterOf.size())) return;
    ++AddPlayer(index, name).Suicides[SuicideCounterOf[static_cast<std::size_t>(messageIndex)]];
}

int CompleteVictims(PlayerIndex& index) {
    std::vector<PlayerEntry*> players;
    trees::WalkInOrder(index.Root.get(), [&](PlayerEntry& entry) { players.push_back(&entry); });
    // Only the victim trees grow here, so the collected pointers stay good. Counts already there
    // are kept and missing victims start at zero, the player himself included: three players make
    // nine entries.
    for (PlayerEntry* player : players)
        for (const PlayerEntry* other : players)
            FindOrAdd(player->Victims, other->Name);
    return static_cast<int>(players.size());
}

void FreeIndex(PlayerIndex& index) {
    trees::FreeTree(std::move(index.Root), [](std::unique_ptr<PlayerEntry>& entry) {
        trees::FreeTree(std::move(entry->Victims), [](std::unique_ptr<VictimEntry>&) {});
    });
}

void ForEachPlayer(const PlayerIndex& index, const std::function<void(const PlayerEntry&)>& visit) {
    trees::WalkInOrder(static_cast<const PlayerEntry*>(index.Root.get()), visit);
}

void ForEachVictim(const PlayerEntry& player,
                   const std::function<void(const VictimEntry&)>& visit) {
    trees::WalkInOrder(static_cast<const VictimEntry*>(player.Victims.get()), visit);
}

} // namespace fragtally

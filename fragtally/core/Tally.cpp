#include "fragtally/core/Tally.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

namespace fragtally {

const std::array<std::string_view, KillCount> KillTitles{
    "Gauntlet", "Machine Gun", "Shotgun", "Grenades",  "Rockets", "Lightening",
    "Railgun",  "Plasma",      "BFG",     "Telefrags", "Captures"};
const std::array<std::string_view, SuicideCount> SuicideTitles{
    "Grenade", "Rocket", "Plasma", "BFG", "Fell", "Lava", "Fog", "Suicide"};
const std::array<Suicide, SuicideCount> SuicideColumns{
    Fell, Lava, Fog, GrenadeSuicide, RocketSuicide, PlasmaSuicide, BFGSuicide, SelfSuicide};

namespace {

// Which counter each message index counts in.
constexpr std::array<Kill, 14> KillCounterOf{Gauntlet, MachineGun, Shotgun,    Grenades, Grenades,
                                             Rockets,  Rockets,    Lightening, Railgun,  Plasma,
                                             BFG,      Telefrags,  Captures,   Captures};
constexpr std::array<Suicide, 12> SuicideCounterOf{
    GrenadeSuicide, GrenadeSuicide, RocketSuicide, RocketSuicide, PlasmaSuicide, PlasmaSuicide,
    BFGSuicide,     Fell,           Lava,          Fog,           SelfSuicide,   SelfSuicide};
constexpr int FirstCapture = 12;

// Finds `name` in a tree of entries with Name, Lower and Higher, adding an entry from `make` where
// the search ends.
template <class Entry, class Make>
Entry& FindOrAdd(std::unique_ptr<Entry>& root, std::string_view name, const Make& make) {
    std::unique_ptr<Entry>* link = &root;
    while (*link) {
        int order = name.compare((*link)->Name);
        if (order == 0) return **link;
        link = order < 0 ? &(*link)->Lower : &(*link)->Higher;
    }
    *link = make();
    (*link)->Name.assign(name);
    return **link;
}

template <class Entry> Entry& FindOrAdd(std::unique_ptr<Entry>& root, std::string_view name) {
    return FindOrAdd(root, name, [] { return std::make_unique<Entry>(); });
}

// A spare entry, already cleared, or a new one.
template <class Entry> std::unique_ptr<Entry> Take(std::vector<std::unique_ptr<Entry>>& spares) {
    if (spares.empty()) return std::make_unique<Entry>();
    std::unique_ptr<Entry> entry = std::move(spares.back());
    spares.pop_back();
    return entry;
}

// A stack kept by each thread for each kind of walk, so that walking a tree allocates nothing
// once the thread has walked one as deep. Each walk uses the part above where it found the top,
// so that a walk inside another of the same kind leaves the outer one's part alone.
template <class Item> std::vector<Item>& WalkStack() {
    thread_local std::vector<Item> stack;
    return stack;
}

// In-order walk with an explicit stack: a loaded game is one long chain of Higher links.
template <class Entry, class Visit> void WalkInOrder(Entry* node, const Visit& visit) {
    std::vector<Entry*>& stack = WalkStack<Entry*>();
    const std::size_t base = stack.size();
    while (node || stack.size() > base) {
        while (node) {
            stack.push_back(node);
            node = node->Lower.get();
        }
        node = stack.back();
        stack.pop_back();
        visit(*node);
        node = node->Higher.get();
    }
}

// Frees a tree without recursion: subtrees are taken off each entry before it is handed to `each`,
// which may keep it.
template <class Entry, class Each> void FreeTree(std::unique_ptr<Entry> root, const Each& each) {
    std::vector<std::unique_ptr<Entry>>& pending = WalkStack<std::unique_ptr<Entry>>();
    const std::size_t base = pending.size();
    if (root) pending.push_back(std::move(root));
    while (pending.size() > base) {
        std::unique_ptr<Entry> entry = std::move(pending.back());
        pending.pop_back();
        if (entry->Lower) pending.push_back(std::move(entry->Lower));
        if (entry->Higher) pending.push_back(std::move(entry->Higher));
        each(entry);
    }
}

// Counters add as the file's 32-bit counters do: past the top they wrap, never trap.
std::int32_t Add(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

// CutName, for this file's callers to inline: only the bytes the field can hold are searched.
inline std::string_view Cut(std::string_view name) {
    name = name.substr(0, MaxNameLength);
    return name.substr(0, name.find('\0'));
}

} // namespace

std::string_view CutName(std::string_view name) {
    return Cut(name);
}

PlayerIndex& PlayerIndex::operator=(PlayerIndex&& other) noexcept {
    if (this != &other) {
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
    if (messageIndex < FirstCapture) ++FindOrAdd(entry.Victims, CutName(victim)).Count;
    AddPlayer(index, victim);
}

void CountSuicide(PlayerIndex& index, int messageIndex, std::string_view name) {
    if (messageIndex < 0 || messageIndex >= static_cast<int>(SuicideCounterOf.size())) return;
    ++AddPlayer(index, name).Suicides[SuicideCounterOf[static_cast<std::size_t>(messageIndex)]];
}

int CompleteVictims(PlayerIndex& index) {
    std::vector<PlayerEntry*> players;
    WalkInOrder(index.Root.get(), [&](PlayerEntry& entry) { players.push_back(&entry); });
    for (PlayerEntry* player : players)
        for (const PlayerEntry* other : players)
            FindOrAdd(player->Victims, other->Name);
    return static_cast<int>(players.size());
}

namespace {

template <class Word> Word Load(const char* at) {
    Word word;
    std::memcpy(&word, at, sizeof word);
    return word;
}

// The first and the last bytes and the length, read as whole words (overlapping in a short name):
// names of one game seldom share all three, and an equal hash is always checked by comparing the
// names.
std::uint64_t HashName(std::string_view name) {
    const char* p = name.data();
    const std::size_t n = name.size();
    std::uint64_t head = 0, tail = 0;
    if (n >= 8) {
        head = Load<std::uint64_t>(p);
        tail = Load<std::uint64_t>(p + n - 8);
    } else if (n >= 4) {
        head = Load<std::uint32_t>(p);
        tail = Load<std::uint32_t>(p + n - 4);
    } else if (n > 0) {
        head = static_cast<unsigned char>(p[0]) | static_cast<unsigned char>(p[n / 2]) << 8 |
               static_cast<unsigned>(static_cast<unsigned char>(p[n - 1])) << 16;
    }
    std::uint64_t hash = (head ^ (tail * 0x9E3779B97F4A7C15ull) ^ n) * 0xFF51AFD7ED558CCDull;
    return hash ^ hash >> 29;
}

} // namespace

std::uint32_t NameSlots::Find(std::string_view name, bool& added) {
    const std::uint64_t hash = HashName(name);
    std::size_t mask = table_.size() - 1;
    if (!table_.empty())
        for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
            const std::uint32_t slot = table_[at];
            if (slot == 0) break;
            const Named& candidate = names_[slot - 1];
            if (candidate.hash == hash && candidate.name == name) {
                added = false;
                return slot - 1;
            }
        }
    added = true;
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
    name = Cut(name);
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
    const std::size_t first = sections_.back().players;
    const std::uint32_t k = Find(killer);
    ++players_[first + k].kills[KillCounterOf[static_cast<std::size_t>(messageIndex)]];
    const std::uint32_t v = Find(victim);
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
    const std::uint32_t slot = Find(name);
    ++players_[sections_.back().players + slot]
          .suicides[SuicideCounterOf[static_cast<std::size_t>(messageIndex)]];
}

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
            entry.Kills[c] = Add(entry.Kills[c], player.kills[c]);
        for (std::size_t c = 0; c < SuicideCount; ++c)
            entry.Suicides[c] = Add(entry.Suicides[c], player.suicides[c]);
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
            entry->Count = Add(entry->Count, victim.count);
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
    WalkInOrder(index_.Root.get(), [&](PlayerEntry& entry) {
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

namespace {

// Takes the tree at `root` apart into `spares`, which serve as the walk's stack: every entry is
// moved once, its subtrees after it. `each` clears an entry (and may take more apart).
template <class Entry, class Each>
void Dismantle(std::unique_ptr<Entry>& root, std::vector<std::unique_ptr<Entry>>& spares,
               const Each& each) {
    if (!root) return;
    std::size_t next = spares.size();
    spares.push_back(std::move(root));
    for (; next < spares.size(); ++next) {
        Entry& entry = *spares[next];
        if (entry.Lower) spares.push_back(std::move(entry.Lower));
        if (entry.Higher) spares.push_back(std::move(entry.Higher));
        each(entry);
    }
}

} // namespace

void GameMerger::Recycle() {
    // As FreeIndex, but the entries are cleared and kept for the next game.
    Dismantle(index_.Root, sparePlayers_, [this](PlayerEntry& entry) {
        Dismantle(entry.Victims, spareVictims_, [](VictimEntry& victim) { victim.Count = 0; });
        entry.Kills = {};
        entry.Suicides = {};
    });
    slots_.Clear();
    entries_.clear();
}

void FreeIndex(PlayerIndex& index) {
    FreeTree(std::move(index.Root), [](std::unique_ptr<PlayerEntry>& entry) {
        FreeTree(std::move(entry->Victims), [](std::unique_ptr<VictimEntry>&) {});
    });
}

void ForEachPlayer(const PlayerIndex& index, const std::function<void(const PlayerEntry&)>& visit) {
    WalkInOrder(static_cast<const PlayerEntry*>(index.Root.get()), visit);
}

void ForEachVictim(const PlayerEntry& player,
                   const std::function<void(const VictimEntry&)>& visit) {
    WalkInOrder(static_cast<const VictimEntry*>(player.Victims.get()), visit);
}

} // namespace fragtally

// SPDX-License-Identifier: GPL-3.0-or-later
#include "fragtally/core/Records.h"

#include "fragtally/core/Bytes.h"

#include <algorithm>
#include <cstring>

namespace fragtally {

namespace {

// Converts games and totals between memory and little-endian bytes. EncodeGame walks a completed
// player index and EncodeSection a section's flat arrays, and both append one record of the size
// RecordSize gives. That formula, the offsets here and RecordView's arithmetic describe the same
// layout and must change together. RecordView reads straight from bytes it does not own, so they
// must outlive it and the names it hands out. Its accessors check no bounds, and NamesEnd must
// have returned true before Name or Index is called.
constexpr std::size_t NameField = 64;
constexpr std::size_t KillsOffset = 64;
// The 11 kill counters of 4 bytes end here (64 + 44 = 108), and the suicide counters fill the rest
// up to PlayerRecordFixedSize.
constexpr std::size_t SuicidesOffset = 108;

// The name in a 64-byte field, or nothing when the field has no NUL.
std::optional<std::string_view> FieldName(const char* field) {
    const void* nul = std::memchr(field, '\0', NameField);
    if (!nul) return std::nullopt;
    return std::string_view(field, static_cast<std::size_t>(static_cast<const char*>(nul) - field));
}

} // namespace

std::uint64_t RecordSize(std::uint64_t players) {
    // Each player adds a victim count to every row, so the size grows with the square: 3 players
    // take 4 + 3 * (140 + 12) = 460 bytes.
    return CountSize + players * (PlayerRecordFixedSize + 4 * players);
}

std::string EncodeTotals(const Totals& totals) {
    std::string bytes;
    for (std::int32_t count : totals.Kills)
        AppendLE32(bytes, count);
    for (std::int32_t count : totals.Suicides)
        AppendLE32(bytes, count);
    return bytes;
}

Totals DecodeTotals(const char (&bytes)[TotalsSize]) {
    Totals totals;
    for (std::size_t i = 0; i < KillCount; ++i)
        totals.Kills[i] = ReadLE32(bytes + 4 * i);
    for (std::size_t i = 0; i < SuicideCount; ++i)
        totals.Suicides[i] = ReadLE32(bytes + 4 * KillCount + 4 * i);
    return totals;
}

void AddTotals(Totals& sum, const Totals& more) {
    for (std::size_t i = 0; i < KillCount; ++i)
        sum.Kills[i] = AddCount(sum.Kills[i], more.Kills[i]);
    for (std::size_t i = 0; i < SuicideCount; ++i)
        sum.Suicides[i] = AddCount(sum.Suicides[i], more.Suicides[i]);
}

// The record's bytes are laid out in place: a pass writes hundreds of thousands of them.
bool EncodeGame(const PlayerIndex& index, int players, std::string& out) {
    // Kept so that a game that turns out incomplete can be cut off again, leaving earlier records
    // in `out` untouched.
    const std::size_t before = out.size();
    const auto count = static_cast<std::size_t>(players);
    out.resize(before + RecordSize(count), '\0');
    char* at = out.data() + before;
    StoreLE32(at, players);
    std::size_t walked = 0;
    bool square = true;
    ForEachPlayer(index, [&](const PlayerEntry& entry) {
        // Surplus players are still counted but not written: they would land past the record, and
        // the count is what makes the final check fail.
        if (walked++ >= count) return;
        char* player = at + CountSize + (walked - 1) * (PlayerRecordFixedSize + 4 * count);
        const std::string_view name = CutName(entry.Name);
        std::memcpy(player, name.data(), name.size()); // the rest of the field stays zero
        for (std::size_t i = 0; i < KillCount; ++i)
            StoreLE32(player + KillsOffset + 4 * i, entry.Kills[i]);
        for (std::size_t i = 0; i < SuicideCount; ++i)
            StoreLE32(player + SuicidesOffset + 4 * i, entry.Suicides[i]);
        std::size_t victims = 0;
        ForEachVictim(entry, [&](const VictimEntry& victim) {
            // Surplus victims are skipped the same way, as they would run into the next player's
            // name.
            if (victims < count)
                StoreLE32(player + PlayerRecordFixedSize + 4 * victims, victim.Count);
            ++victims;
        });
        square = square && victims == count;
    });
    if (walked == count && square) return true;
    out.resize(before);
    return false;
}

void EncodeSection(const GameSection& game, std::string& out) {
    const std::size_t count = game.players.size();
    if (count == 0) return;
    // The players in name order, and each one's place in it.
    std::vector<std::uint32_t> order(count), place(count);
    for (std::uint32_t p = 0; p < count; ++p)
        order[p] = p;
    std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
        return game.players[a].name < game.players[b].name;
    });
    // The inverse of `order`: if that is {2, 0, 1}, player 2 comes first and `place` becomes {1,
    // 2, 0}.
    for (std::uint32_t r = 0; r < count; ++r)
        place[order[r]] = r;

    const std::size_t before = out.size();
    const std::size_t playerSize = PlayerRecordFixedSize + 4 * count;
    out.resize(before + RecordSize(count), '\0'); // every victim count not set stays zero
    char* at = out.data() + before;
    StoreLE32(at, static_cast<std::int32_t>(count));
    for (std::size_t r = 0; r < count; ++r) {
        const SectionPlayer& entry = game.players[order[r]];
        char* player = at + CountSize + r * playerSize;
        // Names are cut already; an empty one may point nowhere.
        if (!entry.name.empty()) std::memcpy(player, entry.name.data(), entry.name.size());
        for (std::size_t i = 0; i < KillCount; ++i)
            StoreLE32(player + KillsOffset + 4 * i, entry.kills[i]);
        for (std::size_t i = 0; i < SuicideCount; ++i)
            StoreLE32(player + SuicidesOffset + 4 * i, entry.suicides[i]);
        // The list holds just the victims this player has entries for, under their section
        // numbers; `place` turns each into its column in name order. The count is stored, not
        // added, so a victim must appear once in a list.
        for (std::uint32_t v = entry.firstVictim; v != NoVictim; v = game.victims[v].next) {
            const SectionVictim& victim = game.victims[v];
            StoreLE32(player + PlayerRecordFixedSize + 4 * place[victim.player], victim.count);
        }
    }
}

const char* RecordView::Player(std::size_t p) const {
    return bytes_ + CountSize + p * (PlayerRecordFixedSize + 4 * players_);
}

bool RecordView::NamesEnd() const {
    for (std::size_t p = 0; p < players_; ++p)
        if (!FieldName(Player(p))) return false;
    return true;
}

std::string_view RecordView::Name(std::size_t p) const {
    // Dereferenced unchecked, which is why NamesEnd comes first.
    return *FieldName(Player(p));
}

Totals RecordView::Row(std::size_t p) const {
    Totals row;
    for (std::size_t i = 0; i < KillCount; ++i)
        row.Kills[i] = ReadLE32(Player(p) + KillsOffset + 4 * i);
    for (std::size_t i = 0; i < SuicideCount; ++i)
        row.Suicides[i] = ReadLE32(Player(p) + SuicidesOffset + 4 * i);
    return row;
}

std::int32_t RecordView::Victim(std::size_t p, std::size_t v) const {
    return ReadLE32(Player(p) + PlayerRecordFixedSize + 4 * v);
}

PlayerIndex RecordView::Index() const {
    PlayerIndex index;
    // `next` is the empty link the next entry goes into, so entries are appended in file order
    // without comparing names.
    std::unique_ptr<PlayerEntry>* next = &index.Root;
    for (std::size_t p = 0; p < players_; ++p) {
        auto entry = std::make_unique<PlayerEntry>();
        entry->Name = std::string(Name(p));
        const Totals row = Row(p);
        entry->Kills = row.Kills;
        entry->Suicides = row.Suicides;
        std::unique_ptr<VictimEntry>* victim = &entry->Victims;
        for (std::size_t v = 0; v < players_; ++v) {
            *victim = std::make_unique<VictimEntry>();
            (*victim)->Count = Victim(p, v);
            victim = &(*victim)->Higher;
        }
        *next = std::move(entry);
        // Taken only after the move, when the link owns the entry; with no players Root stays
        // null.
        next = &(*next)->Higher;
    }
    return index;
}

} // namespace fragtally

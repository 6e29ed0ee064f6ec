// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The layout of games.dat's game records and of totals.dat, which other tools read too: a game
// record is its player count, then each player's 64-byte name field, his kill and suicide
// counters and how often he killed each player of the game, all in ascending name order.

#include "fragtally/core/Sections.h"
#include "fragtally/core/Tally.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fragtally {

struct Totals {
    KillCounters Kills{};
    SuicideCounters Suicides{};
};

inline constexpr std::size_t TotalsSize = 76;
inline constexpr std::uint64_t CountSize = 4;             // games.dat's count, before the records
inline constexpr std::size_t PlayerRecordFixedSize = 140; // name, kills, suicides

std::uint64_t RecordSize(std::uint64_t players);

// The 76 bytes of totals.dat, and back.
std::string EncodeTotals(const Totals& totals);
Totals DecodeTotals(const char (&bytes)[TotalsSize]);
// Adds as the file's 32-bit counters do: a sum past the top wraps, never traps.
void AddTotals(Totals& sum, const Totals& more);

// Appends the record of a completed game to `out`; false, with `out` as it was, when the game's
// square is not complete.
bool EncodeGame(const PlayerIndex& index, int players, std::string& out);
// Appends the record of a game whose lines were all counted into one section: the very record
// that EncodeGame gives once the section is merged into a player index and its square completed
// (the players in name order, each one's victim counts over all of them), without the trees.
// Nothing for a section without players.
void EncodeSection(const GameSection& game, std::string& out);

// A whole game record as it lies in the file. The player count is the one the file's scan found:
// the record is read no further than the size it gives.
class RecordView {
public:
    RecordView(const char* bytes, std::size_t players) : bytes_(bytes), players_(players) {}

    std::size_t Players() const { return players_; }
    // The whole record, its player count first.
    std::string_view Bytes() const { return {bytes_, RecordSize(players_)}; }
    // Whether every name ends in its field, as the others' accessors expect.
    bool NamesEnd() const;
    std::string_view Name(std::size_t p) const;
    Totals Row(std::size_t p) const;
    // How often player p killed player v.
    std::int32_t Victim(std::size_t p, std::size_t v) const;

    // The game as a player index in file order: each entry hangs on the Higher link of the one
    // before, and its victims, nameless, the same way on its Victims.
    PlayerIndex Index() const;

private:
    const char* Player(std::size_t p) const;
    const char* bytes_;
    std::size_t players_;
};

// Where the whole records of games.dat lie: the start of each and the end of the last, and the
// player count of each.
struct RecordPositions {
    std::vector<std::uint64_t> starts{CountSize};
    std::vector<std::int32_t> players;

    std::int32_t Games() const { return static_cast<std::int32_t>(players.size()); }
    std::uint64_t End() const { return starts.back(); }
    void Add(std::int32_t count) {
        starts.push_back(End() + RecordSize(static_cast<std::uint64_t>(count)));
        players.push_back(count);
    }
    void Cut(std::int32_t games) {
        starts.resize(static_cast<std::size_t>(games) + 1);
        players.resize(static_cast<std::size_t>(games));
    }
};

} // namespace fragtally

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// games.dat's bytes laid out by hand, the way another program writing the file would.

#include "fragtally/core/Sections.h"
#include "fragtally/core/Tally.h"

#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace fragtally::testing {

std::string LE(std::int32_t value);
std::string PlayerRecord(std::string_view name, const KillCounters& kills,
                         const SuicideCounters& suicides, const std::vector<std::int32_t>& victims);
// A game of players named by `names`, each with one gauntlet kill per place in the list (from
// 1), one fall, and victim counts that all hold his place (from 0).
std::string GameRecord(const std::vector<std::string>& names);

// Counts one random kill or suicide, its message from -1 to 14 (out of range at both ends),
// between names that share prefixes, differ past the field's 63 bytes or after a NUL, hold bytes
// above 127, or are empty: line by line into `plain` and into the open section of `sections`.
void CountRandomEvent(std::mt19937& random, PlayerIndex& plain, SectionCounter& sections);

// A game in which A railed B once, its square not completed yet.
PlayerIndex RailgunGame();

} // namespace fragtally::testing

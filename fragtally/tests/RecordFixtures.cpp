// SPDX-License-Identifier: GPL-3.0-or-later
#include "RecordFixtures.h"

namespace fragtally::testing {

namespace {

// Builds the bytes that games.dat should hold without using the program's own encoder, and feeds
// random events to two ways of counting at once. LE writes one number, PlayerRecord strings
// numbers after a fixed name field, and GameRecord puts the player count before such records. The
// names here are a static list because the sections given to CountRandomEvent keep pointing at
// them after it returns.
const std::vector<std::string>& TrickyNames() {
    static const std::vector<std::string> names{"",
                                                "^1Bob",
                                                "^1Bo",
                                                "Alice",
                                                "alice",
                                                "\xE9t\xE9",
                                                std::string(63, 'x'),
                                                std::string(63, 'x') + "tail",
                                                std::string("Nul\0a", 5),
                                                std::string("Nul\0b", 5),
                                                "Zed^7",
                                                "M"};
    return names;
}

} // namespace

std::string LE(std::int32_t value) {
    // Shifting the unsigned value keeps the bit pattern of negative numbers: 1 gives the bytes 01
    // 00 00 00 and -1 gives FF FF FF FF.
    auto v = static_cast<std::uint32_t>(value);
    return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8 & 0xFF),
            static_cast<char>(v >> 16 & 0xFF), static_cast<char>(v >> 24 & 0xFF)};
}

std::string PlayerRecord(std::string_view name, const KillCounters& kills,
                         const SuicideCounters& suicides,
                         const std::vector<std::int32_t>& victims) {
    std::string bytes(name);
    // Pads a short name with NULs but also cuts a long one to 64 bytes. A name of 64 bytes or more
    // would leave no closing NUL, so callers should keep to 63.
    bytes.resize(64, '\0');
    for (auto k : kills)
        bytes += LE(k);
    for (auto s : suicides)
        bytes += LE(s);
    for (auto v : victims)
        bytes += LE(v);
    return bytes;
}

std::string GameRecord(const std::vector<std::string>& names) {
    std::string bytes = LE(static_cast<std::int32_t>(names.size()));
    for (std::size_t i = 0; i < names.size(); ++i) {
        KillCounters kills{};
        kills[Gauntlet] = static_cast<std::int32_t>(i + 1);
        SuicideCounters suicides{};
        suicides[Fell] = 1;
        // Each record needs one victim count per player of the game. For {"A", "B"}, A gets the
        // victims 0, 0 and B gets 1, 1.
        bytes += PlayerRecord(names[i], kills, suicides,
                              std::vector<std::int32_t>(names.size(), static_cast<int>(i)));
    }
    return bytes;
}

PlayerIndex RailgunGame() {
    PlayerIndex index;
    CountKill(index, 8, "A", "B");
    return index;
}

void CountRandomEvent(std::mt19937& random, PlayerIndex& plain, SectionCounter& sections) {
    // The sections point at the names, as they point into the log's text.
    const std::vector<std::string>& names = TrickyNames();
    auto name = [&]() -> const std::string& { return names[random() % names.size()]; };
    // The cast comes before the subtraction, so a remainder of 0 becomes -1 instead of wrapping
    // round as an unsigned number.
    const int message = static_cast<int>(random() % 16) - 1;
    if (random() % 4 == 0) {
        const std::string& player = name();
        CountSuicide(plain, message, player);
        sections.CountSuicide(message, player);
    } else {
        // Killer and victim are drawn in this order, which keeps a seed's events repeatable, and
        // may turn out to be the same name.
        const std::string &killer = name(), &victim = name();
        CountKill(plain, message, killer, victim);
        sections.CountKill(message, killer, victim);
    }
}

} // namespace fragtally::testing

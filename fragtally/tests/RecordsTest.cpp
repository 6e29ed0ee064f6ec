#include "fragtally/core/Records.h"

#include <gtest/gtest.h>
#include <random>

namespace fragtally {
namespace {

TEST(EncodeSection, LaysOutTheRecordThatTheCompletedTreesGive) {
    // Names that share prefixes, differ past the field's 63 bytes or after a NUL, bytes above 127
    // and the empty name; messages out of range too.
    const std::vector<std::string> names{"",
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
    std::mt19937 random(5);
    auto name = [&]() -> const std::string& { return names[random() % names.size()]; };
    SectionCounter sections;
    for (int game = 0; game < 200; ++game) {
        PlayerIndex plain;
        const int lines = static_cast<int>(random() % 60);
        for (int line = 0; line < lines; ++line) {
            const int message = static_cast<int>(random() % 16) - 1;
            if (random() % 4 == 0) {
                const std::string& player = name();
                CountSuicide(plain, message, player);
                sections.CountSuicide(message, player);
            } else {
                const std::string &killer = name(), &victim = name();
                CountKill(plain, message, killer, victim);
                sections.CountKill(message, killer, victim);
            }
        }
        // A game without players has no record.
        std::string expected = "before", encoded = "before";
        if (const int players = CompleteVictims(plain); players > 0) {
            ASSERT_TRUE(EncodeGame(plain, players, expected));
        }
        EncodeSection(sections.Section(sections.Sections() - 1), encoded);
        ASSERT_EQ(encoded, expected) << "game " << game;
        sections.Begin();
    }
}

} // namespace
} // namespace fragtally

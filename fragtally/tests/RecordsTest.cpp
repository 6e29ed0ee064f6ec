#include "fragtally/core/Records.h"

#include "RecordFixtures.h"

#include <gtest/gtest.h>
#include <random>

namespace fragtally {
namespace {

TEST(EncodeSection, LaysOutTheRecordThatTheCompletedTreesGive) {
    // Names the counting must keep apart, and messages out of range too.
    const std::vector<std::string>& names = testing::TrickyNames();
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

// SPDX-License-Identifier: GPL-3.0-or-later
#include "fragtally/core/Records.h"

#include "RecordFixtures.h"

#include <gtest/gtest.h>
#include <random>

namespace fragtally {
namespace {

// Plays the same random events into a plain index and into a section, then requires both to encode
// to identical bytes. Both outputs start with "before", so an encoder that overwrites instead of
// appending is caught.
TEST(EncodeSection, LaysOutTheRecordThatTheCompletedTreesGive) {
    std::mt19937 random(5);
    SectionCounter sections;
    for (int game = 0; game < 200; ++game) {
        PlayerIndex plain;
        const int lines = static_cast<int>(random() % 60);
        for (int line = 0; line < lines; ++line) {
            testing::CountRandomEvent(random, plain, sections);
        }
        // A game without players has no record.
        std::string expected = "before", encoded = "before";
        if (const int players = CompleteVictims(plain); players > 0) {
            ASSERT_TRUE(EncodeGame(plain, players, expected));
        }
        // The last section is the open one, holding just this game's events until Begin starts the
        // next.
        EncodeSection(sections.Section(sections.Sections() - 1), encoded);
        ASSERT_EQ(encoded, expected) << "game " << game;
        sections.Begin();
    }
}

} // namespace
} // namespace fragtally

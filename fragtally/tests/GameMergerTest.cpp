// SPDX-License-Identifier: GPL-3.0-or-later
#include "fragtally/core/GameMerger.h"

#include "LogFixtures.h"
#include "RecordFixtures.h"

#include <gtest/gtest.h>
#include <random>

namespace fragtally {
namespace {

TEST(GameMerger, BuildsTheTreesTheFreeFunctionsBuild) {
    std::mt19937 random(7);
    PlayerIndex plain, merged;
    GameMerger merger(merged);
    SectionCounter sections;
    auto merge = [&] { merger.Merge(sections.Section(sections.Sections() - 1)); };
    for (int game = 0; game < 40; ++game) {
        const int lines = static_cast<int>(random() % 200);
        for (int line = 0; line < lines; ++line) {
            testing::CountRandomEvent(random, plain, sections);
            if (random() % 16 == 0) {
                merge();
                sections.Begin();
                ASSERT_EQ(testing::Shape(merged), testing::Shape(plain)) << "game " << game;
            }
        }
        merge();
        // Every other game the sections start over; the others pile up, as in a chunk.
        if (game % 2 == 0)
            sections.Clear();
        else
            sections.Begin();
        ASSERT_EQ(testing::Shape(merged), testing::Shape(plain)) << "game " << game;
        EXPECT_EQ(merger.CompleteVictims(), CompleteVictims(plain));
        ASSERT_EQ(testing::Shape(merged), testing::Shape(plain)) << "game " << game << " completed";
        FreeIndex(plain);
        // The next game is built from the entries of this one.
        merger.Recycle();
        EXPECT_FALSE(merged.Root);
    }
}

} // namespace
} // namespace fragtally

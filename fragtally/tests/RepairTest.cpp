// SPDX-License-Identifier: GPL-3.0-or-later
#include "fragtally/core/Repair.h"

#include "RecordFixtures.h"
#include "platform/testsupport/TestSupport.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace fragtally {
namespace {

namespace fs = std::filesystem;
using namespace fragtally::testing;
using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;

TEST(RepairGames, LeavesAWholeFileAloneAndNeverReplacesAnEarlierCopy) {
    TempDir dir;
    const std::string whole = LE(1) + GameRecord({"A"});
    WriteFile(dir / "games.dat", whole);
    GameStore store(dir.path());
    auto untouched = RepairGames(store);
    ASSERT_TRUE(untouched);
    EXPECT_EQ(untouched->keptAs, "");
    EXPECT_EQ(ReadFile(dir / "games.dat"), whole);
    EXPECT_FALSE(fs::exists(dir / "games.dat.damaged"));

    WriteFile(dir / "games.dat.damaged", "an earlier copy");
    WriteFile(dir / "games.dat", LE(2) + GameRecord({"A"}));
    auto repaired = RepairGames(store);
    ASSERT_TRUE(repaired);
    EXPECT_EQ(repaired->keptAs, (dir / "games.dat.damaged.2").string());
    EXPECT_EQ(ReadFile(dir / "games.dat.damaged"), "an earlier copy");
    EXPECT_EQ(ReadFile(dir / "games.dat"), whole);
}

TEST(RepairGames, ACopyTheDiskCannotTakeIsRemoved) {
    TempDir dir;
    const std::string damaged = LE(3) + GameRecord({"A", "B"}) + GameRecord({"C"});
    WriteFile(dir / "games.dat", damaged);
    WriteFile(dir / "totals.dat", std::string(76, '\0'));
    GameStore store(dir.path());
    platform::Result<Repaired> repaired = [&] {
        testsupport::ScopedFileSizeLimit full(damaged.size() - 1);
        return RepairGames(store);
    }();
    ASSERT_FALSE(repaired);
    EXPECT_EQ(repaired.error(),
              "Cannot create file " + (dir / "games.dat.damaged").string() + ": File too large");
    // Nothing that could pass for the kept copy, and games.dat as it was.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir.path()))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"games.dat", "totals.dat"}));
    EXPECT_EQ(ReadFile(dir / "games.dat"), damaged);
}

} // namespace
} // namespace fragtally

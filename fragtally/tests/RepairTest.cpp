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

// Puts known damage into games.dat in a temporary directory, runs RepairGames and compares the
// files left on disk byte by byte. Two fixed tests cover a whole file, a copy name already taken
// and a copy that cannot be written in full. The parameterised test takes its files from the table
// at the end, which pairs damaged bytes with the records that must survive.
TEST(RepairGames, LeavesAWholeFileAloneAndNeverReplacesAnEarlierCopy) {
    TempDir dir;
    const std::string whole = LE(1) + GameRecord({"A"});
    WriteFile(dir / "games.dat", whole);
    GameStore store(dir.path());
    auto untouched = RepairGames(store);
    ASSERT_TRUE(untouched);
    EXPECT_TRUE(untouched->kept.empty());
    EXPECT_EQ(ReadFile(dir / "games.dat"), whole);
    EXPECT_FALSE(fs::exists(dir / "games.dat.damaged"));

    WriteFile(dir / "games.dat.damaged", "an earlier copy");
    WriteFile(dir / "games.dat", LE(2) + GameRecord({"A"}));
    auto repaired = RepairGames(store);
    ASSERT_TRUE(repaired);
    EXPECT_EQ(repaired->kept, std::vector<std::string>{(dir / "games.dat.damaged.2").string()});
    EXPECT_EQ(ReadFile(dir / "games.dat.damaged"), "an earlier copy");
    EXPECT_EQ(ReadFile(dir / "games.dat"), whole);
}

TEST(RepairGames, ACopyTheDiskCannotTakeIsRemoved) {
    SKIP_WITHOUT_POSIX("a limit on the size of files, for a disk that fills up");
    TempDir dir;
    const std::string damaged = LE(3) + GameRecord({"A", "B"}) + GameRecord({"C"});
    WriteFile(dir / "games.dat", damaged);
    WriteFile(dir / "totals.dat", std::string(76, '\0'));
    GameStore store(dir.path());
    platform::Result<Repaired> repaired = [&] {
        // One byte less than the file needs, so its copy cannot be completed. The limit ends with
        // the lambda, and the checks below run without it.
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

// A record whose player `p` has a name without its NUL.
std::string NameWithoutNul(std::string record, std::size_t p) {
    const std::size_t players = static_cast<std::size_t>(record[0]);
    // Player blocks start after 4 bytes and grow with the number of players. For AB and p = 1 that
    // is 4 + 1 * (140 + 8) = 152, so bytes 152 to 215 become 'n'. The record keeps its length.
    record.replace(4 + p * (140 + 4 * players), 64, std::string(64, 'n'));
    return record;
}

struct RepairCase {
    const char* what;
    std::string file;
    std::vector<std::string> kept; // the records games.dat keeps, in order
};

void PrintTo(const RepairCase& c, std::ostream* out) {
    *out << c.what;
}

class RepairFindsTest : public ::testing::TestWithParam<RepairCase> {};

TEST_P(RepairFindsTest, EveryWholeRecordAfterTheDamageToo) {
    const RepairCase& c = GetParam();
    TempDir dir;
    WriteFile(dir / "games.dat", c.file);
    GameStore store(dir.path());
    auto repaired = RepairGames(store);
    ASSERT_TRUE(repaired) << repaired.error();
    std::string records;
    for (const std::string& record : c.kept)
        records += record;
    EXPECT_EQ(repaired->games, static_cast<std::int32_t>(c.kept.size()));
    // The count must match the records kept, not the one the file claimed. When none is kept, the
    // file is LE(0) alone.
    EXPECT_EQ(ReadFile(dir / "games.dat"), LE(static_cast<std::int32_t>(c.kept.size())) + records);
    EXPECT_EQ(ReadFile(dir / "games.dat.damaged"), c.file);
    // A new store holds nothing from the repair, so its answer rests on the files alone.
    GameStore fresh(dir.path());
    ASSERT_TRUE(fresh.SumTotals("A"));
    EXPECT_FALSE(fresh.Damage());
}

const std::string A = GameRecord({"A"});
const std::string AB = GameRecord({"A", "B"});
const std::string C = GameRecord({"C"});
const std::string DE = GameRecord({"D", "E"});

// The first game's first name without its NUL, and many whole games after it.
RepairCase ManyAfterABadFirstName() {
    // 301 counts the damaged record and the 300 whole ones, so none of them lies past the count.
    RepairCase c{"ManyAfterABadFirstName", LE(301) + NameWithoutNul(AB, 0), {}};
    for (int g = 0; g < 300; ++g) {
        c.kept.push_back(GameRecord({"P" + std::to_string(g % 7), "Q" + std::to_string(g)}));
        c.file += c.kept.back();
    }
    return c;
}

// A count bounds the search only where it is usable: in NothingPastTheCount the 3 covers A, the
// damaged record and C, so DE is dropped. ARecordCutShort ends 48 bytes into the second player's
// name, which starts at 152. The last argument makes `what` part of the test's name, so it must be
// unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Files, RepairFindsTest,
    ::testing::Values(
        ManyAfterABadFirstName(),
        RepairCase{"ABadNameInTheMiddle", LE(4) + A + NameWithoutNul(AB, 1) + C + DE, {A, C, DE}},
        RepairCase{"ARecordCutShort", LE(4) + A + AB.substr(0, 200) + C + DE, {A, C, DE}},
        RepairCase{"BytesBetweenRecords", LE(3) + A + "garbage!" + C + DE, {A, C, DE}},
        RepairCase{"TrailingBytes", LE(3) + A + AB + "junk", {A, AB}},
        RepairCase{"ACountTooLarge", LE(5) + A + C, {A, C}},
        RepairCase{"ANegativeCount", LE(-1) + A + C, {A, C}},
        // What lies past the counted records is a cut-off pass's, games never counted.
        RepairCase{"NothingPastTheCount", LE(3) + A + NameWithoutNul(AB, 0) + C + DE, {A, C}},
        RepairCase{"ACountCutShort", std::string("\x01\x00", 2), {}}),
    [](const ::testing::TestParamInfo<RepairCase>& param) { return param.param.what; });

} // namespace
} // namespace fragtally

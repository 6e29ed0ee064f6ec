#include "chromatag/core/FileCopy.h"

#include "platform/testsupport/TestSupport.h"

#include <gtest/gtest.h>

using namespace chromatag;
using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;
namespace fs = std::filesystem;

TEST(FileCopy, CopiesInBlocksAndCallsBackBetweenThem) {
    TempDir dir;
    std::string bytes;
    for (int i = 0; i < 10000; ++i)
        bytes += static_cast<char>(i * 7);
    WriteFile(dir / "src", bytes);
    WriteFile(dir / "dst", "an older and longer file that must be replaced entirely" + bytes);
    int calls = 0;
    EXPECT_EQ(FileCopy((dir / "src").string(), (dir / "dst").string(), [&] { ++calls; }), "");
    EXPECT_EQ(ReadFile(dir / "dst"), bytes);
    EXPECT_EQ(calls, 3); // 4096 + 4096 + 1808

    WriteFile(dir / "empty", "");
    EXPECT_EQ(FileCopy((dir / "empty").string(), (dir / "dst").string()), "");
    EXPECT_EQ(ReadFile(dir / "dst"), "");
}

TEST(FileCopy, CarriesTheSourcesPermissionsOver) {
    TempDir dir;
    WriteFile(dir / "src", "x");
    fs::permissions(dir / "src", fs::perms::owner_read | fs::perms::group_read);
    EXPECT_EQ(FileCopy((dir / "src").string(), (dir / "dst").string()), "");
    EXPECT_EQ(fs::status(dir / "dst").permissions(), fs::perms::owner_read | fs::perms::group_read);
}

TEST(FileCopy, NamesBothFilesWhenItFails) {
    TempDir dir;
    WriteFile(dir / "src", "new");
    WriteFile(dir / "readonly", "old");
    testsupport::MakeReadOnly(dir / "readonly");
    const struct {
        fs::path source, destination;
    } cases[] = {
        {dir / "missing", dir / "dst"},
        {dir / "src", dir / "readonly"},
        {dir / "src", dir / "no folder" / "dst"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FileCopy(c.source.string(), c.destination.string()),
                  "An error occured while trying to copy " + c.source.string() + " to " +
                      c.destination.string() + "!");
    EXPECT_EQ(ReadFile(dir / "readonly"), "old");
}

#include "platform/AtomicFile.h"

#include "platform/testsupport/TestSupport.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;
using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;

namespace {

size_t EntriesIn(const fs::path& folder) {
    return static_cast<size_t>(std::distance(fs::directory_iterator(folder), {}));
}

} // namespace

TEST(WriteFileAtomically, ReplacesTheContentAndKeepsThePermissions) {
    TempDir dir;
    WriteFile(dir / "tool", "old");
    fs::permissions(dir / "tool", fs::perms::owner_all | fs::perms::group_read);

    ASSERT_TRUE(platform::WriteFileAtomically(dir / "tool", "new content").ok());
    EXPECT_EQ(ReadFile(dir / "tool"), "new content");
    EXPECT_EQ(fs::status(dir / "tool").permissions(), fs::perms::owner_all | fs::perms::group_read);
    EXPECT_EQ(EntriesIn(dir.path()), 1u);
}

TEST(WriteFileAtomically, CreatesAMissingFile) {
    TempDir dir;
    ASSERT_TRUE(platform::WriteFileAtomically(dir / "new.dat", std::string(3, '\0')).ok());
    EXPECT_EQ(ReadFile(dir / "new.dat"), std::string(3, '\0'));
}

TEST(WriteFileAtomically, AFailureLeavesTheOldFileAndNoLeftovers) {
    TempDir dir;
    fs::create_directories(dir / "locked");
    WriteFile(dir / "locked" / "cfg", "precious");
    testsupport::MakeReadOnly(dir / "locked");

    platform::Status result = platform::WriteFileAtomically(dir / "locked" / "cfg", "new");
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), "Cannot create file " + (dir / "locked" / "cfg").string());
    EXPECT_EQ(ReadFile(dir / "locked" / "cfg"), "precious");
    EXPECT_EQ(EntriesIn(dir / "locked"), 1u);
}

TEST(WriteFileAtomically, AReadOnlyFileIsRefusedAndKeepsItsContent) {
    TempDir dir;
    WriteFile(dir / "q3config.cfg", "precious");
    testsupport::MakeReadOnly(dir / "q3config.cfg");

    platform::Status result = platform::WriteFileAtomically(dir / "q3config.cfg", "new");
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), "Cannot create file " + (dir / "q3config.cfg").string());
    EXPECT_EQ(ReadFile(dir / "q3config.cfg"), "precious");
}

TEST(ReadWholeFile, ReadsBytesOrNamesTheFile) {
    TempDir dir;
    WriteFile(dir / "a", std::string("x\0y", 3));
    EXPECT_EQ(*platform::ReadWholeFile(dir / "a"), std::string("x\0y", 3));
    auto missing = platform::ReadWholeFile(dir / "b");
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error(), "Cannot open file " + (dir / "b").string());
}

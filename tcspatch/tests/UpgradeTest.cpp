// SPDX-License-Identifier: GPL-3.0-or-later
#include "tcspatch/core/Upgrade.h"

#include "platform/Paths.h"
#include "platform/testsupport/TestSupport.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;
using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;

// Exercises the upgrade's path rules and its file replacement without a window. The path rules
// take plain strings and give strings or nothing back, so their tests need no files. The
// replacement tests share a fixture that lays a fresh tcs.dat and an older program in a temporary
// folder before each test. They then check what UpgradeExecutable returned and, just as much, what
// is left on the disk.
TEST(FolderOfExecutable, DropsThirteenCharactersWhateverTheName) {
    struct Case {
        std::u16string path, folder;
    };
    // Only the length counts, 13 characters off the end: /opt/tcs/tcs.exe has 16, so 3 remain,
    // /op.
    const Case cases[] = {
        {u"C:\\TCS\\TCS_v4.27.exe", u"C:\\TCS\\"},
        {u"/opt/tcs/TCS_v4.27.exe", u"/opt/tcs/"},
        {u"/opt/tcs/tcs.exe", u"/op"},                     // shorter name: the folder loses its end
        {u"/opt/tcs/TCS_v4.27-old.exe", u"/opt/tcs/TCS_"}, // longer name: part of it stays
        {u"TCS_v4.27.exe", u""},
        {u"a.exe", u""}, // shorter than 13 characters: nothing, not a failure
        {u"", u""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tcspatch::FolderOfExecutable(c.path), c.folder) << fs::path(c.path).string();
}

TEST(LocatedPath, IsCutAtNulAndMustFitTheDialog) {
    // The length must be passed, since a plain literal would end at its first NUL: 8 characters of
    // path, the NUL and 4 of junk make 13.
    EXPECT_EQ(tcspatch::LocatedPath(std::u16string(u"/a/b.exe\0junk", 13)), u"/a/b.exe");
    EXPECT_EQ(tcspatch::LocatedPath(u""), std::nullopt);
    EXPECT_EQ(tcspatch::LocatedPath(std::u16string(u"\0/a", 3)), std::nullopt);
    // 255 characters is the longest path taken; one more gives nothing rather than a shortened
    // path.
    EXPECT_EQ(tcspatch::LocatedPath(std::u16string(255, u'x')), std::u16string(255, u'x'));
    EXPECT_EQ(tcspatch::LocatedPath(std::u16string(256, u'x')), std::nullopt);
}

TEST(OpenDialogStart, WinDirOrElseHome) {
    const std::string sep(1, platform::Separator);
    EXPECT_EQ(tcspatch::OpenDialogStart("/win", "/home/me").string(), "/win" + sep + "*.exe");
    EXPECT_EQ(tcspatch::OpenDialogStart(nullptr, "/home/me").string(), "/home/me" + sep + "*.exe");
    EXPECT_EQ(tcspatch::OpenDialogStart("", "/home/me").string(), "/home/me" + sep + "*.exe");
}

class UpgradeExecutableTest : public ::testing::Test {
protected:
    void SetUp() override {
        WriteFile(dir / "tcs.dat", "TCS 4.27");
        WriteFile(dir / "TCS_v4.27.exe", "TCS 4.26");
        // Others get no rights here, so a replacement made with the usual default permissions
        // would show up as a difference.
        fs::permissions(dir / "TCS_v4.27.exe",
                        fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    }
    TempDir dir;
};

TEST_F(UpgradeExecutableTest, ReplacesTheBytesAndKeepsThePermissions) {
    SKIP_WITHOUT_POSIX("permissions beyond read-only");
    ASSERT_TRUE(tcspatch::UpgradeExecutable(dir / "tcs.dat", dir / "TCS_v4.27.exe").ok());
    EXPECT_EQ(ReadFile(dir / "TCS_v4.27.exe"), "TCS 4.27");
    EXPECT_EQ(fs::status(dir / "TCS_v4.27.exe").permissions(),
              fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    EXPECT_EQ(ReadFile(dir / "tcs.dat"), "TCS 4.27");
}

TEST_F(UpgradeExecutableTest, ThroughALinkTheInstalledFileIsUpgraded) {
    SKIP_WITHOUT_POSIX("symbolic links");
    fs::create_symlink(dir / "TCS_v4.27.exe", dir / "tcs-link");
    ASSERT_TRUE(tcspatch::UpgradeExecutable(dir / "tcs.dat", dir / "tcs-link").ok());
    // Renaming new bytes onto the link's own name would turn it into a plain file while the old
    // program stayed behind it.
    EXPECT_TRUE(fs::is_symlink(dir / "tcs-link"));
    EXPECT_EQ(ReadFile(dir / "TCS_v4.27.exe"), "TCS 4.27");
}

TEST_F(UpgradeExecutableTest, RefusalsNameTheFileAndTheReason) {
    fs::create_directories(dir / "folder.exe");
    WriteFile(dir / "empty.dat", "");
    struct Case {
        fs::path data, target;
        std::string message;
    } const cases[] = {
        {dir / "missing.dat", dir / "TCS_v4.27.exe",
         "Cannot open file " + (dir / "missing.dat").string() + ": No such file or directory"},
        {dir / "empty.dat", dir / "TCS_v4.27.exe",
         "Cannot open file " + (dir / "empty.dat").string() + ": the file is empty"},
        {dir / "tcs.dat", dir / "gone.exe",
         "Cannot open file " + (dir / "gone.exe").string() + ": No such file or directory"},
        {dir / "tcs.dat", dir / "folder.exe",
         "Cannot open file " + (dir / "folder.exe").string() + ": not a program file"},
    };
    // The data file is read before the target is looked at, so the first two rows fail on the data
    // and the last two on the target.
    for (const Case& c : cases) {
        platform::Status result = tcspatch::UpgradeExecutable(c.data, c.target);
        ASSERT_FALSE(result.ok()) << c.message;
        EXPECT_EQ(result.error(), c.message);
    }
    EXPECT_EQ(ReadFile(dir / "TCS_v4.27.exe"), "TCS 4.26");
    EXPECT_FALSE(fs::exists(dir / "gone.exe"));
}

TEST_F(UpgradeExecutableTest, ARunningProgramIsLeftAlone) {
    fs::copy_file(testsupport::HelperProgram(), dir / "running.exe");
    testsupport::ChildProcess running(dir / "running.exe", {"wait"});
    // Without a live process nothing would hold the file, and the upgrade would be right to
    // succeed.
    ASSERT_TRUE(running.Started());
    const std::string before = ReadFile(dir / "running.exe");

    platform::Status result = tcspatch::UpgradeExecutable(dir / "tcs.dat", dir / "running.exe");
    // The child is ended before the result is asserted, because a failing ASSERT leaves the test
    // at once.
    running.Kill();
    (void)running.Wait();
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), "Cannot open file " + (dir / "running.exe").string() + ": " +
                                  testsupport::HeldFileReason("Text file busy"));
    EXPECT_EQ(ReadFile(dir / "running.exe"), before);
}

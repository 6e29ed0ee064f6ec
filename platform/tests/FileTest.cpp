// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/File.h"

#include "platform/Paths.h"
#include "platform/testsupport/TestSupport.h"

#include <chrono>
#include <gtest/gtest.h>

namespace fs = std::filesystem;
using platform::File;
using platform::OpenMode;
using testsupport::TempDir;
using testsupport::WriteFile;

namespace {

// Another process that holds `path` open, for reading or for writing, until the test is done
// with it; the game writing its log is such a process.
class Holder {
public:
    // The child opens the file in its own time, so a test must see opened() return true before it
    // relies on the file being held.
    Holder(const fs::path& path, const char* mode)
        : child_(testsupport::HelperProgram(), {"hold", platform::TextOf(path), mode}) {}
    bool opened() { return child_.WaitForOutput("opened"); }

private:
    // The hold lasts as long as this member, which is why the tests put a Holder in a block and
    // check again after it.
    testsupport::ChildProcess child_;
};

} // namespace

TEST(File, AReadOnlyFileIsNeverOpenedForWriting) {
    TempDir dir;
    WriteFile(dir / "q3config.cfg", "x");
    testsupport::MakeReadOnly(dir / "q3config.cfg"); // root keeps its rights: they must not count
    for (OpenMode mode : {OpenMode::Write, OpenMode::ReadWrite}) {
        auto file = File::Open(dir / "q3config.cfg", mode);
        EXPECT_EQ(file.error, std::errc::permission_denied);
    }
    EXPECT_TRUE(File::Open(dir / "q3config.cfg", OpenMode::Read));
}

TEST(File, AFileOpenedToBeWrittenAloneIsRefusedToAnotherUntilItIsClosed) {
    TempDir dir;
    WriteFile(dir / "q3config.cfg", "x");
    auto first = File::Open(dir / "q3config.cfg", OpenMode::WriteAlone);
    ASSERT_TRUE(first);
    // Both opens come from this one process, so the refusal must go by the open file and not by
    // the process, as classic POSIX record locks would.
    auto second = File::Open(dir / "q3config.cfg", OpenMode::WriteAlone);
    EXPECT_FALSE(second);
    EXPECT_EQ(second.error.message(),
              testsupport::HeldFileReason("Resource temporarily unavailable"));
    // Close gives an error that tests as true, so false means it closed well.
    ASSERT_FALSE(first.value.Close());
    EXPECT_TRUE(File::Open(dir / "q3config.cfg", OpenMode::WriteAlone));
}

TEST(File, ALogHeldOpenForWritingByAnotherProcessIsSeen) {
    TempDir dir;
    WriteFile(dir / "qconsole.log", "x");
    // This one handle stays open through the whole test and is asked again at each stage; being
    // open for reading, it must not count as a writer itself.
    auto log = File::Open(dir / "qconsole.log", OpenMode::Read);
    ASSERT_TRUE(log);
    auto held = log.value.HeldOpenForWriting();
    // The result tells two things apart: whether the check could be made, and in its value whether
    // a writer was found.
    ASSERT_TRUE(held);
    EXPECT_FALSE(held.value);
    {
        Holder reader(dir / "qconsole.log", "read");
        ASSERT_TRUE(reader.opened());
        // Another process that only reads is no writer, so the answer stays false.
        EXPECT_FALSE(log.value.HeldOpenForWriting().value);
    }
    {
        Holder game(dir / "qconsole.log", "write");
        ASSERT_TRUE(game.opened());
        held = log.value.HeldOpenForWriting();
        ASSERT_TRUE(held);
        EXPECT_TRUE(held.value);
    }
    // The writer's block has ended, and the same handle now says so: the answer is worked out at
    // each call, not remembered.
    EXPECT_FALSE(log.value.HeldOpenForWriting().value);
}

TEST(File, ALogOfAnotherOwnerIsCheckedAllTheSame) {
    // Only the owner of a file may take a lease on it; anyone else looks at the open files.
    SKIP_WITHOUT_POSIX("files of another owner, and leases");
    TempDir dir;
    WriteFile(dir / "qconsole.log", "x");
    // Only root can give a file away, so other users skip the test rather than fail it.
    if (!testsupport::GiveToAnotherOwner(dir / "qconsole.log"))
        GTEST_SKIP() << "needs root to give the log away";

    auto log = File::Open(dir / "qconsole.log", OpenMode::Read);
    ASSERT_TRUE(log);
    // Asked first with no writer about, so that a check that simply says yes for another owner's
    // file would be caught.
    EXPECT_FALSE(log.value.HeldOpenForWriting().value);
    Holder game(dir / "qconsole.log", "write");
    ASSERT_TRUE(game.opened());
    auto held = log.value.HeldOpenForWriting();
    ASSERT_TRUE(held);
    EXPECT_TRUE(held.value);
}

TEST(FolderLock, OneHolderAtATimeAndTheOtherWaitsInVain) {
    TempDir dir;
    // A wait of zero still gets a free lock. The second attempt waits up to 100 ms and then
    // reports that it would block, though the holder is in the same process.
    auto first = platform::FolderLock::Acquire(dir.path(), std::chrono::milliseconds(0));
    ASSERT_TRUE(first);
    auto second = platform::FolderLock::Acquire(dir.path(), std::chrono::milliseconds(100));
    EXPECT_EQ(second.error, std::errc::operation_would_block);
    // Assigning an empty lock lets go of the held one; the last line shows that the folder can be
    // locked again.
    first.value = platform::FolderLock();
    EXPECT_TRUE(platform::FolderLock::Acquire(dir.path(), std::chrono::milliseconds(0)));
}

TEST(RenameNoReplace, LeavesAnExistingNameAlone) {
    TempDir dir;
    WriteFile(dir / "a", "a");
    WriteFile(dir / "b", "b");
    // The refused rename must leave "a" in place as well, since the rename to the free name "c"
    // below still needs it.
    EXPECT_EQ(platform::RenameNoReplace(dir / "a", dir / "b"), std::errc::file_exists);
    EXPECT_EQ(testsupport::ReadFile(dir / "b"), "b");
    EXPECT_FALSE(platform::RenameNoReplace(dir / "a", dir / "c"));
    EXPECT_EQ(testsupport::ReadFile(dir / "c"), "a");
}

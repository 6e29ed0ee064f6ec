// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/File.h"

#include "platform/testsupport/TestSupport.h"

#include <chrono>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using platform::File;
using platform::OpenMode;
using testsupport::TempDir;
using testsupport::WriteFile;

namespace {

// A child process that holds `path` open as `mode` says until it is told to end; the game
// writing its log is such a process.
class Holder {
public:
    Holder(const fs::path& path, OpenMode mode) {
        int ready[2], quit[2];
        if (::pipe(ready) != 0 || ::pipe(quit) != 0) throw std::runtime_error("pipe");
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ready[0]);
            ::close(quit[1]);
            auto file = File::Open(path, mode);
            char byte = file ? '1' : '0';
            (void)!::write(ready[1], &byte, 1);
            (void)!::read(quit[0], &byte, 1);
            ::_exit(0);
        }
        char byte = 0;
        (void)!::read(ready[0], &byte, 1);
        opened_ = byte == '1';
        quit_ = quit[1];
        ::close(ready[0]);
        ::close(ready[1]);
        ::close(quit[0]);
    }
    ~Holder() {
        ::close(quit_);
        ::waitpid(pid_, nullptr, 0);
    }
    bool opened() const { return opened_; }

private:
    pid_t pid_ = -1;
    int quit_ = -1;
    bool opened_ = false;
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

TEST(File, AFileHeldAloneIsRefusedToAnotherUntilItIsClosed) {
    TempDir dir;
    WriteFile(dir / "q3config.cfg", "x");
    auto first = File::Open(dir / "q3config.cfg", OpenMode::Write);
    auto second = File::Open(dir / "q3config.cfg", OpenMode::Write);
    ASSERT_TRUE(first && second);
    ASSERT_FALSE(first.value.LockAlone());
    EXPECT_EQ(second.value.LockAlone(), std::errc::operation_would_block);
    ASSERT_FALSE(first.value.Close());
    EXPECT_FALSE(second.value.LockAlone());
}

TEST(File, ALogHeldOpenForWritingByAnotherProcessIsSeen) {
    TempDir dir;
    WriteFile(dir / "qconsole.log", "x");
    auto log = File::Open(dir / "qconsole.log", OpenMode::Read);
    ASSERT_TRUE(log);
    auto held = log.value.HeldOpenForWriting();
    ASSERT_TRUE(held);
    EXPECT_FALSE(held.value);
    {
        Holder reader(dir / "qconsole.log", OpenMode::Read);
        ASSERT_TRUE(reader.opened());
        EXPECT_FALSE(log.value.HeldOpenForWriting().value);
    }
    {
        Holder game(dir / "qconsole.log", OpenMode::Write);
        ASSERT_TRUE(game.opened());
        held = log.value.HeldOpenForWriting();
        ASSERT_TRUE(held);
        EXPECT_TRUE(held.value);
    }
    EXPECT_FALSE(log.value.HeldOpenForWriting().value);
}

TEST(File, ALogOfAnotherOwnerIsCheckedAllTheSame) {
    // Only the owner of a file may take a lease on it; anyone else looks at the open files.
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to give the log away";
    TempDir dir;
    WriteFile(dir / "qconsole.log", "x");
    ASSERT_EQ(::chown((dir / "qconsole.log").c_str(), 65534, 65534), 0);
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct caps[2]{};
    ASSERT_EQ(::syscall(SYS_capget, &header, caps), 0);
    caps[CAP_LEASE / 32].effective &= ~(1u << (CAP_LEASE % 32));
    ASSERT_EQ(::syscall(SYS_capset, &header, caps), 0);

    auto log = File::Open(dir / "qconsole.log", OpenMode::Read);
    ASSERT_TRUE(log);
    EXPECT_FALSE(log.value.HeldOpenForWriting().value);
    Holder game(dir / "qconsole.log", OpenMode::Write);
    ASSERT_TRUE(game.opened());
    auto held = log.value.HeldOpenForWriting();
    ASSERT_TRUE(held);
    EXPECT_TRUE(held.value);
}

TEST(FolderLock, OneHolderAtATimeAndTheOtherWaitsInVain) {
    TempDir dir;
    auto first = platform::FolderLock::Acquire(dir.path(), std::chrono::milliseconds(0));
    ASSERT_TRUE(first);
    auto second = platform::FolderLock::Acquire(dir.path(), std::chrono::milliseconds(100));
    EXPECT_EQ(second.error, std::errc::operation_would_block);
    first.value = platform::FolderLock();
    EXPECT_TRUE(platform::FolderLock::Acquire(dir.path(), std::chrono::milliseconds(0)));
}

TEST(RenameNoReplace, LeavesAnExistingNameAlone) {
    TempDir dir;
    WriteFile(dir / "a", "a");
    WriteFile(dir / "b", "b");
    EXPECT_EQ(platform::RenameNoReplace(dir / "a", dir / "b"), std::errc::file_exists);
    EXPECT_EQ(testsupport::ReadFile(dir / "b"), "b");
    EXPECT_FALSE(platform::RenameNoReplace(dir / "a", dir / "c"));
    EXPECT_EQ(testsupport::ReadFile(dir / "c"), "a");
}

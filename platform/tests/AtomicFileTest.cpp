// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/AtomicFile.h"

#include "platform/DamagedCopy.h"
#include "platform/Paths.h"
#include "platform/testsupport/TestSupport.h"

#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>

namespace fs = std::filesystem;
using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;

namespace {

// Counts hidden names too, leaving out only "." and "..", so a temporary file left behind shows up
// as one entry too many. The empty braces stand for the end iterator.
size_t EntriesIn(const fs::path& folder) {
    return static_cast<size_t>(std::distance(fs::directory_iterator(folder), {}));
}

} // namespace

TEST(WriteFileAtomically, ReplacesTheContentAndKeepsThePermissions) {
    SKIP_WITHOUT_POSIX("permissions beyond read-only");
    TempDir dir;
    WriteFile(dir / "tool", "old");
    // Mode 0740 is not what a newly created file ordinarily gets, so finding it afterwards shows
    // that it was carried over from the old file.
    fs::permissions(dir / "tool", fs::perms::owner_all | fs::perms::group_read);

    ASSERT_TRUE(platform::WriteFileAtomically(dir / "tool", "new content").ok());
    EXPECT_EQ(ReadFile(dir / "tool"), "new content");
    EXPECT_EQ(fs::status(dir / "tool").permissions(), fs::perms::owner_all | fs::perms::group_read);
    // Only the file itself is left; nothing used on the way stays beside it.
    EXPECT_EQ(EntriesIn(dir.path()), 1u);
}

TEST(WriteFileAtomically, CreatesAMissingFile) {
    TempDir dir;
    // Three zero bytes would come out as an empty file if the content were handled as a C string
    // anywhere on the way.
    ASSERT_TRUE(platform::WriteFileAtomically(dir / "new.dat", std::string(3, '\0')).ok());
    EXPECT_EQ(ReadFile(dir / "new.dat"), std::string(3, '\0'));
}

TEST(WriteFileAtomically, AFailureLeavesTheOldFileAndNoLeftovers) {
    SKIP_WITHOUT_POSIX("a folder that refuses writes");
    TempDir dir;
    fs::create_directories(dir / "locked");
    WriteFile(dir / "locked" / "cfg", "precious");
    // Made read-only after the file is in it, as nothing can be created there later. It is the
    // folder that refuses here; the file keeps its own permissions.
    testsupport::MakeReadOnly(dir / "locked");

    platform::Status result = platform::WriteFileAtomically(dir / "locked" / "cfg", "new");
    ASSERT_FALSE(result.ok());
    // The message names the file the caller asked for, not a temporary name the caller has never
    // seen.
    EXPECT_EQ(result.error(),
              "Cannot create file " + (dir / "locked" / "cfg").string() + ": Permission denied");
    EXPECT_EQ(ReadFile(dir / "locked" / "cfg"), "precious");
    EXPECT_EQ(EntriesIn(dir / "locked"), 1u);
}

TEST(WriteFileAtomically, AReadOnlyFileIsRefusedAndKeepsItsContent) {
    TempDir dir;
    WriteFile(dir / "q3config.cfg", "precious");
    // The folder stays writable, and on POSIX a rename may replace a read-only file in such a
    // folder. The refusal must therefore come from the file's own permissions.
    testsupport::MakeReadOnly(dir / "q3config.cfg");

    platform::Status result = platform::WriteFileAtomically(dir / "q3config.cfg", "new");
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(),
              "Cannot create file " + (dir / "q3config.cfg").string() + ": Permission denied");
    EXPECT_EQ(ReadFile(dir / "q3config.cfg"), "precious");
}

TEST(WriteFileAtomically, RemovesWhatEarlierWritesCutOffLeftBeside) {
    TempDir dir;
    WriteFile(dir / "q3config.cfg", "old");
    // A leftover's name is a dot, the file's name, a dot and six letters or digits. Each name in
    // the second list misses by one point: five characters, seven, a hyphen, another file's name,
    // no leading dot.
    const std::vector<std::string> cutOff{".q3config.cfg.Ab12Cd", ".q3config.cfg.zzzzzz"};
    // Not leftovers of this file's writes: other names, another file's, a folder, a link.
    const std::vector<std::string> others{".q3config.cfg.Ab12C", ".q3config.cfg.Ab12Cde",
                                          ".q3config.cfg.Ab-2Cd", ".other.cfg.Ab12Cd",
                                          "q3config.cfg.Ab12Cd"};
    for (const std::string& name : cutOff)
        WriteFile(dir / name, "half");
    for (const std::string& name : others)
        WriteFile(dir / name, "x");
    // The name fits the pattern, with six characters at its end, so only its being a folder
    // protects it.
    fs::create_directory(dir / ".q3config.cfg.Fo1der");
    // A write going on now, in another process, keeps its file.
    WriteFile(dir / ".q3config.cfg.Held01", "");
    testsupport::ChildProcess writer(
        testsupport::HelperProgram(),
        {"hold", platform::TextOf(dir / ".q3config.cfg.Held01"), "write"});
    // Without this wait the write below could run before the child has the file open, and would
    // then rightly take it for a leftover.
    ASSERT_TRUE(writer.WaitForOutput("opened")) << writer.Output();

    ASSERT_TRUE(platform::WriteFileAtomically(dir / "q3config.cfg", "new").ok());
    EXPECT_EQ(ReadFile(dir / "q3config.cfg"), "new");
    for (const std::string& name : cutOff)
        EXPECT_FALSE(fs::exists(dir / name)) << name;
    for (const std::string& name : others)
        EXPECT_TRUE(fs::exists(dir / name)) << name;
    EXPECT_TRUE(fs::is_directory(dir / ".q3config.cfg.Fo1der"));
    // This name fits the pattern as well; what saves it is that another process has it open.
    EXPECT_TRUE(fs::exists(dir / ".q3config.cfg.Held01"));
}

TEST(FolderFlush, AFailureAfterTheRenameIsToldNamingTheFile) {
    SKIP_WITHOUT_POSIX("a folder whose flush fails");
    TempDir dir;
    WriteFile(dir / "totals.dat", "old");
    // Taken from the portable error code, so the expected text follows the library's own wording
    // for an I/O error.
    const std::string reason = ": " + std::make_error_code(std::errc::io_error).message();
    // Lives to the end of the test, so the flush of this folder fails for the write and for the
    // damaged copy below.
    testsupport::ScopedFailingFolderFlush failing(dir.path());

    // The new content has taken the old one's place, but may not last a crash: told.
    platform::Status written = platform::WriteFileAtomically(dir / "totals.dat", "new");
    ASSERT_FALSE(written.ok());
    EXPECT_EQ(written.error(), "Cannot create file " + (dir / "totals.dat").string() + reason);
    // The rename came before the failed flush, so here a failed status goes with the new content.
    // A caller can't take every failure to mean that the old file is still in place.
    EXPECT_EQ(ReadFile(dir / "totals.dat"), "new");

    // A damaged file's copy that may not last is no copy to set the file right by.
    platform::Result<fs::path> kept = platform::KeepDamagedCopy(dir / "totals.dat");
    ASSERT_FALSE(kept.ok());
    EXPECT_EQ(kept.error(), "Cannot create file " + (dir / "totals.dat.damaged").string() + reason);
}

TEST(ReadWholeFile, ReadsBytesOrNamesTheFile) {
    TempDir dir;
    // The length is given because a string made from the bare literal would end at the zero byte,
    // after "x".
    WriteFile(dir / "a", std::string("x\0y", 3));
    EXPECT_EQ(*platform::ReadWholeFile(dir / "a"), std::string("x\0y", 3));
    auto missing = platform::ReadWholeFile(dir / "b");
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error(),
              "Cannot open file " + (dir / "b").string() + ": No such file or directory");
}

TEST(WriteFileAtomically, RewritesALinksTargetAndKeepsTheLink) {
    SKIP_WITHOUT_POSIX("symbolic links");
    TempDir dir;
    fs::create_directories(dir / "dotfiles");
    WriteFile(dir / "dotfiles" / "q3config.cfg", "old");
    // A relative target is resolved from the folder the link lies in, not from the current
    // directory, so the chain holds wherever the test runs.
    fs::create_symlink("dotfiles/q3config.cfg", dir / "link1");
    fs::create_symlink("link1", dir / "q3config.cfg"); // a chain of two

    ASSERT_TRUE(platform::WriteFileAtomically(dir / "q3config.cfg", "new").ok());
    // Renaming onto the link's own path would have put a plain file in its place, so the write has
    // to follow both links to the real file first.
    EXPECT_TRUE(fs::is_symlink(dir / "q3config.cfg"));
    EXPECT_TRUE(fs::is_symlink(dir / "link1"));
    EXPECT_EQ(ReadFile(dir / "dotfiles" / "q3config.cfg"), "new");
    // Looks in the target's folder, since that is where the content was replaced.
    EXPECT_EQ(EntriesIn(dir / "dotfiles"), 1u);
}

TEST(WriteFileAtomically, AFullDiskLeavesTheOldFileAndSaysWhy) {
    SKIP_WITHOUT_POSIX("a limit on the size of files, for a disk that fills up");
    TempDir dir;
    WriteFile(dir / "totals.dat", "old");
    platform::Status result;
    {
        // 1000 bytes against a limit of 100 make the write fail partway. The limit ends with this
        // block, so that it doesn't touch what the test does afterwards.
        testsupport::ScopedFileSizeLimit full(100);
        result = platform::WriteFileAtomically(dir / "totals.dat", std::string(1000, 'x'));
    }
    ASSERT_FALSE(result.ok());
    // The size limit reports EFBIG, where a disk that is really full would report ENOSPC; the test
    // checks that the system's reason gets through.
    EXPECT_EQ(result.error(),
              "Cannot create file " + (dir / "totals.dat").string() + ": " + std::strerror(EFBIG));
    EXPECT_EQ(ReadFile(dir / "totals.dat"), "old");
    EXPECT_EQ(EntriesIn(dir.path()), 1u);
}

TEST(ReadWholeFile, AFolderOrAFileOverTheLimitIsAFailureThatSaysWhy) {
    TempDir dir;
    fs::create_directories(dir / "folder");
    WriteFile(dir / "big", std::string(5000, 'x'));
    const struct {
        fs::path path;
        std::uint64_t limit;
        std::string reason;
    } cases[] = {
        {dir / "folder", 100, std::strerror(EISDIR)},
        {dir / "big", 4999, std::strerror(EFBIG)},
    };
    // Both cases give a failure worded like a missing file's, with only the reason differing. The
    // second file is one byte over its limit.
    for (const auto& c : cases) {
        auto read = platform::ReadWholeFile(c.path, c.limit);
        ASSERT_FALSE(read.ok());
        EXPECT_EQ(read.error(), "Cannot open file " + c.path.string() + ": " + c.reason);
    }
    // The limit is inclusive: 5000 bytes are read under a limit of 5000 and refused under 4999.
    EXPECT_EQ(platform::ReadWholeFile(dir / "big", 5000)->size(), 5000u);
}

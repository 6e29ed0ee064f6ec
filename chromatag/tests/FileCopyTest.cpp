// SPDX-License-Identifier: GPL-3.0-or-later
#include "chromatag/core/FileCopy.h"

#include "platform/testsupport/TestSupport.h"

#include <gtest/gtest.h>

using namespace chromatag;
using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;
namespace fs = std::filesystem;

namespace {

// Checks FileCopy on real files: content, callbacks, permissions, links, and what is left behind
// after a failure. CopyError builds the one message expected for every failure, whatever its
// cause, and Bytes makes content long enough to need several blocks. The failure tests also check
// that the old destination is still whole.
std::string CopyError(const fs::path& source, const fs::path& destination) {
    return "An error occured while trying to copy " + source.string() + " to " +
           destination.string() + "!";
}

std::string Bytes(int count) {
    std::string bytes;
    // The cast keeps the low eight bits, so from 256 bytes on the text holds every byte value,
    // zeros and line ends included. A copy that treated it as text would show.
    for (int i = 0; i < count; ++i)
        bytes += static_cast<char>(i * 7);
    return bytes;
}

} // namespace

TEST(FileCopy, CopiesInBlocksAndCallsBackBetweenThem) {
    TempDir dir;
    const std::string bytes = Bytes(10000);
    WriteFile(dir / "src", bytes);
    // Longer than the source, so any part of the old content that was not cut off would show in
    // the comparison.
    WriteFile(dir / "dst", "an older and longer file that must be replaced entirely" + bytes);
    int calls = 0;
    EXPECT_TRUE(FileCopy((dir / "src").string(), (dir / "dst").string(), [&] { ++calls; }).ok());
    EXPECT_EQ(ReadFile(dir / "dst"), bytes);
    EXPECT_EQ(calls, 3); // 4096 + 4096 + 1808

    WriteFile(dir / "empty", "");
    // The callback may be left out, and an empty source still empties the destination.
    EXPECT_TRUE(FileCopy((dir / "empty").string(), (dir / "dst").string()).ok());
    EXPECT_EQ(ReadFile(dir / "dst"), "");
}

TEST(FileCopy, CarriesTheSourcesPermissionsOverAndKeepsALinkALink) {
    SKIP_WITHOUT_POSIX("permissions beyond read-only, and symbolic links");
    TempDir dir;
    WriteFile(dir / "src", "x");
    fs::permissions(dir / "src", fs::perms::owner_read | fs::perms::group_read);
    EXPECT_TRUE(FileCopy((dir / "src").string(), (dir / "dst").string()).ok());
    EXPECT_EQ(fs::status(dir / "dst").permissions(), fs::perms::owner_read | fs::perms::group_read);

    WriteFile(dir / "kept.old", "old");
    // A relative link target is resolved from the link's own folder, so this points at the
    // kept.old beside it. The copy must write through the link and not put a plain file in its
    // place.
    fs::create_symlink("kept.old", dir / "link.old");
    EXPECT_TRUE(FileCopy((dir / "src").string(), (dir / "link.old").string()).ok());
    EXPECT_TRUE(fs::is_symlink(dir / "link.old"));
    EXPECT_EQ(ReadFile(dir / "kept.old"), "x");
}

TEST(FileCopy, AFailureNamesBothFilesAndLeavesTheOldDestination) {
    TempDir dir;
    WriteFile(dir / "src", "new");
    WriteFile(dir / "readonly", "old");
    testsupport::MakeReadOnly(dir / "readonly");
    // In order: a source that does not exist, a destination that refuses writes, a destination in
    // a missing folder, and a folder given as the source.
    const struct {
        fs::path source, destination;
    } cases[] = {
        {dir / "missing", dir / "dst"},
        {dir / "src", dir / "readonly"},
        {dir / "src", dir / "no folder" / "dst"},
        {dir.path(), dir / "dst"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FileCopy(c.source.string(), c.destination.string()).error(),
                  CopyError(c.source, c.destination));
    EXPECT_EQ(ReadFile(dir / "readonly"), "old");
    // The first and last cases aimed at dst; a source that cannot be copied must not leave an
    // empty file there.
    EXPECT_FALSE(fs::exists(dir / "dst"));
}

TEST(FileCopy, ADiskThatFillsUpLeavesTheOldCopyWhole) {
    SKIP_WITHOUT_POSIX("a limit on the size of files, for a disk that fills up");
    TempDir dir;
    WriteFile(dir / "src", Bytes(20000));
    WriteFile(dir / "dst", "the old backup");
    {
        // The 20000 bytes pass the limit of 10000 partway, so the copy fails after it has begun
        // writing. The limit ends with this block, before the checks below.
        testsupport::ScopedFileSizeLimit full(10000);
        EXPECT_EQ(FileCopy((dir / "src").string(), (dir / "dst").string()).error(),
                  CopyError(dir / "src", dir / "dst"));
    }
    EXPECT_EQ(ReadFile(dir / "dst"), "the old backup");
    // Just src and dst: no partly written file may stay behind in the folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), {}), 2);
}

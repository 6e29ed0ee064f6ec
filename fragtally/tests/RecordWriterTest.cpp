// SPDX-License-Identifier: GPL-3.0-or-later
#include "fragtally/core/RecordWriter.h"

#include "platform/testsupport/TestSupport.h"

#include <gtest/gtest.h>

namespace fragtally {
namespace {

using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;

// Drives RecordWriter over a real file that already holds "head", so the first free offset is 4.
// Write takes a buffer and its place and hands back an empty buffer; Finish gives the outcome of
// the writes so far, and an error stays set for later calls.
TEST(RecordWriter, WritesEveryBufferAtItsPlaceAndGivesBackAnEmptyOne) {
    TempDir dir;
    WriteFile(dir / "games.dat", "head");
    platform::Io<platform::File> file =
        platform::File::Open(dir / "games.dat", platform::OpenMode::ReadWrite);
    ASSERT_TRUE(file);
    int written = 0;
    RecordWriter writer(file.value, [&] { ++written; });
    // Enough to be synced on the way, in pieces of every size.
    std::string expected = "head";
    for (int piece = 0; piece < 300; ++piece) {
        // Sizes run from 1 to 19983 bytes and wrap at piece 207, where 20079 % 20000 + 1 = 80.
        // Together they come to about 2.5 MB.
        std::string bytes(1 + piece * 97 % 20000, static_cast<char>('a' + piece % 26));
        const std::uint64_t offset = expected.size();
        expected += bytes;
        ASSERT_FALSE(writer.Write(bytes, offset));
        EXPECT_TRUE(bytes.empty());
    }
    EXPECT_FALSE(writer.Finish());
    EXPECT_FALSE(writer.Finish()); // told again, nothing more done
    EXPECT_EQ(written, 300);
    EXPECT_EQ(ReadFile(dir / "games.dat"), expected);
}

TEST(RecordWriter, AFailedWriteIsToldAndNothingAfterItIsWritten) {
    TempDir dir;
    WriteFile(dir / "games.dat", "head");
    // Open for reading only: every write fails as a full disk's would.
    platform::Io<platform::File> file =
        platform::File::Open(dir / "games.dat", platform::OpenMode::Read);
    ASSERT_TRUE(file);
    RecordWriter writer(file.value, [] {});
    std::string bytes = "first";
    // The write is accepted although it cannot succeed; the error shows at Finish.
    ASSERT_FALSE(writer.Write(bytes, 4));
    const std::error_code failed = writer.Finish();
    EXPECT_TRUE(failed);
    EXPECT_EQ(writer.Finish(), failed);
    bytes = "second";
    EXPECT_EQ(writer.Write(bytes, 9), failed);
    // A refused buffer stays with the caller, contents and all.
    EXPECT_EQ(bytes, "second");
    EXPECT_EQ(ReadFile(dir / "games.dat"), "head");
}

} // namespace
} // namespace fragtally

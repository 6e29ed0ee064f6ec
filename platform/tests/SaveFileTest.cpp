/*
 * Checks that SaveFile replaces or creates a file, and that when it can't, it returns an error
 * naming the path and leaves the old bytes in place. Each test uses its own temporary folder and
 * reads the file back instead of relying on the returned Status.
 */
#include "platform/SaveFile.h"

#include "platform/testsupport/TestSupport.h"

#include <gtest/gtest.h>

using testsupport::ReadFile;
using testsupport::WriteFile;

TEST(SaveFile, AReadOnlyFileRefusesAndKeepsItsContent) {
    testsupport::TempDir dir;
    WriteFile(dir / "q3config.cfg", "precious");
    testsupport::MakeReadOnly(dir / "q3config.cfg");
    platform::Status status = platform::SaveFile(dir / "q3config.cfg", "new");
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(status.error(), "Cannot create file " + (dir / "q3config.cfg").string());
    EXPECT_EQ(ReadFile(dir / "q3config.cfg"), "precious");
}

TEST(SaveFile, ReplacesOrCreatesAWritableFile) {
    testsupport::TempDir dir;
    WriteFile(dir / "a", "old");
    ASSERT_TRUE(platform::SaveFile(dir / "a", "new").ok());
    EXPECT_EQ(ReadFile(dir / "a"), "new");
    ASSERT_TRUE(platform::SaveFile(dir / "b", "made").ok());
    EXPECT_EQ(ReadFile(dir / "b"), "made");
}

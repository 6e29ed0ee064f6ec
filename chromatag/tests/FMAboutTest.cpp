// SPDX-License-Identifier: GPL-3.0-or-later
#include "chromatag/core/FMAbout.h"

#include "platform/testsupport/TestSupport.h"

#include <gtest/gtest.h>

using namespace chromatag;
namespace fs = std::filesystem;

// Follows the credits file through its life: OpenCredits writes the RTF text to disk and returns
// it as coloured lines, and CloseCredits deletes the file. The second test checks the error when
// the folder refuses the file.
TEST(ChromatagCredits, AreWrittenReadBackAndRemoved) {
    testsupport::TempDir dir;
    const fs::path file = dir / "AboutBox.rtf";
    // The colour table's first entry is empty, so \cf1 picks the red one; the two \par make the
    // two lines expected below.
    const std::string credits = "{\\rtf1{\\colortbl ;\\red255\\green0\\blue0;}\\cf1 Chromatag\\par "
                                "\\cf0 by us\\par}";
    platform::Result<NameDocument> shown = OpenCredits(file, credits);
    ASSERT_TRUE(shown.ok()) << shown.error();
    ASSERT_EQ(shown->lines.size(), 2u);
    EXPECT_EQ(shown->lines[0].front(), (ColoredChar{'C', 0x0000FF}));
    EXPECT_EQ(testsupport::ReadFile(file), credits);

    CloseCredits(file);
    EXPECT_FALSE(fs::exists(file));
    // Closing again must pass quietly although there is nothing left to delete.
    CloseCredits(file); // gone already
}

TEST(ChromatagCredits, AFolderThatCannotBeWrittenIsReported) {
    SKIP_WITHOUT_POSIX("a folder that refuses writes");
    testsupport::TempDir dir;
    testsupport::MakeReadOnly(dir.path());
    platform::Result<NameDocument> shown = OpenCredits(dir / "AboutBox.rtf", "{\\rtf1 x}");
    ASSERT_FALSE(shown.ok());
    // rfind from position 0 matches only at the start, so the system's reason after the path is
    // left open.
    EXPECT_EQ(shown.error().rfind("Cannot create file " + (dir / "AboutBox.rtf").string(), 0), 0u)
        << shown.error();
}

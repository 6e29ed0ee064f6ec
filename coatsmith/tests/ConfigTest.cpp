// SPDX-License-Identifier: GPL-3.0-or-later
// coatz.cfg: its field rules, the WinZip folder rule and every way the file can fail.

#include "coatsmith/core/Config.h"

#include "platform/testsupport/TestSupport.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace fs = std::filesystem;
using coatsmith::ConfigValues;
using testsupport::ReadFile;
using testsupport::WriteFile;

namespace {

// Checks how the text of coatz.cfg splits into fields, how six values are written and read back,
// and what is reported when the file is short, unreadable or cannot be written. The values are
// told apart by position alone: game folder, tool flag, tool folder, then the author's name, mail
// and web address. Tests that need a file make it in a temporary folder of their own, which also
// serves as the working folder that missing folders fall back to.
TEST(CoatsmithConfigFields, FollowTheQuoteAndCommaRules) {
    struct Case {
        std::string text;
        std::vector<std::string> fields;
    };
    // A plain field ends at a comma or line end and loses the blanks around it. A quoted one keeps
    // its comma, and the rest of its line is skipped; without a closing quote it runs to the end
    // of the text. A last line end adds no field, but a blank line between others does, so "three"
    // is the fourth field of its case.
    const std::vector<Case> cases{
        {"\"C:\\Games\\baseq3\"\r\n\"1\"\r\n", {"C:\\Games\\baseq3", "1"}},
        {"  \"a, b\"  rest skipped, \"x\"\r\nnext", {"a, b", "next"}},
        {"  plain , two \r\n\r\nthree", {"plain", "two", "", "three"}},
        {"\"\"\r\n\"\"\r\n", {"", ""}},
        {"\"no closing quote\r\nline", {"no closing quote\r\nline"}},
        {"last without end", {"last without end"}},
        {"", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(coatsmith::ReadFields(c.text), c.fields) << c.text;
}

// A folder that is absolute on this system: as written, or on Windows on drive C:.
std::string Absolute(std::string_view folder) {
    // Where paths have drive letters, "/q3" alone is not absolute and becomes "C:/q3"; elsewhere
    // it stays "/q3".
    return (fs::path(folder).is_absolute() ? "" : "C:") + std::string(folder);
}

TEST(CoatsmithConfigFile, RoundTripsValuesWithCommasAndEmptyOnes) {
    testsupport::TempDir dir;
    EXPECT_FALSE(coatsmith::HasConfigFile(dir.path()));
    const ConfigValues values{Absolute("/games/q3/baseq3"), "0", "/work",
                              "Bob, the builder",           "",  ""};
    ASSERT_TRUE(coatsmith::WriteConfig(dir.path(), values));
    EXPECT_TRUE(coatsmith::HasConfigFile(dir.path()));
    // The exact bytes are compared as well, since a mistake shared by the writer and the reader
    // would not show in the round trip.
    EXPECT_EQ(ReadFile(dir / "coatz.cfg"), "\"" + Absolute("/games/q3/baseq3") +
                                               "\"\r\n\"0\"\r\n\"/work\"\r\n"
                                               "\"Bob, the builder\"\r\n\"\"\r\n\"\"\r\n");
    const coatsmith::ConfigRead read = coatsmith::ReadConfig(dir.path());
    EXPECT_EQ(read.problem, "");
    EXPECT_EQ(read.values, values);
}

TEST(CoatsmithConfigFile, TheWinzipFolderCountsOnlyWhenItIsNotTheWorkingFolder) {
    // The second argument is the chosen folder and the third the working folder. Equal ones give
    // the flag "0", different ones "1".
    EXPECT_EQ(coatsmith::SetupValues("/q3", "/work", "/work", "n", "m", "w"),
              (ConfigValues{"/q3", "0", "/work", "n", "m", "w"}));
    EXPECT_EQ(coatsmith::SetupValues("/q3", "/tools/wz", "/work", "n", "m", "w"),
              (ConfigValues{"/q3", "1", "/tools/wz", "n", "m", "w"}));
    // Letter case counts.
    EXPECT_EQ(coatsmith::SetupValues("/q3", "/Work", "/work", "", "", "")[1], "1");
}

TEST(CoatsmithConfigFile, ProblemsNameTheFileAndKeepWhatWasRead) {
    testsupport::TempDir dir;
    WriteFile(dir / "coatz.cfg", "\"" + Absolute("/q3") + "\"\r\n\"1\"\r\n\"/wz\"\r\n\"Bob\"\r\n");
    coatsmith::ConfigRead read = coatsmith::ReadConfig(dir.path());
    EXPECT_EQ(read.problem, (dir / "coatz.cfg").string() +
                                " holds 4 of its six values. Please run the setup program again.");
    // The two missing values come back empty, and the four that were read keep their places.
    EXPECT_EQ(read.values, (ConfigValues{Absolute("/q3"), "1", "/wz", "Bob", "", ""}));

    // A folder of that name is no configuration file.
    testsupport::TempDir other;
    fs::create_directory(other / "coatz.cfg");
    EXPECT_FALSE(coatsmith::HasConfigFile(other.path()));
    read = coatsmith::ReadConfig(other.path());
    EXPECT_EQ(read.problem,
              "Cannot open file " + (other / "coatz.cfg").string() + ": Is a directory");
}

TEST(CoatsmithConfigFile, ReadsAsFullFoldersAndNoWinzipFolderWithoutOne) {
    testsupport::TempDir dir;
    const std::string work = dir.path().string();
    struct Case {
        std::string file;
        std::string q3dir, wzflag, wzdir;
    };
    // Absolute folders stay as they are, an empty game folder becomes the working folder, and a
    // relative one is joined to it. A flag of "1" with a missing or empty tool folder is turned
    // into "0" with the working folder.
    const std::vector<Case> cases{
        {"\"" + Absolute("/") + "\"\r\n\"1\"\r\n\"/wz\"\r\n", Absolute("/"), "1", "/wz"},
        {"\"\"\r\n\"0\"\r\n", work, "0", work},
        {"\"games/baseq3\"\r\n\"1\"\r\n", work + testsupport::Native("/games/baseq3"), "0", work},
        {"\"" + Absolute("/q3") + "\"\r\n\"1\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n",
         Absolute("/q3"), "0", work},
    };
    for (const Case& c : cases) {
        WriteFile(dir / "coatz.cfg", c.file);
        const coatsmith::ConfigRead read = coatsmith::ReadConfig(dir.path());
        EXPECT_EQ(read.values[0], c.q3dir) << c.file;
        EXPECT_EQ(read.values[1], c.wzflag) << c.file;
        EXPECT_EQ(read.values[2], c.wzdir) << c.file;
    }
}

TEST(CoatsmithConfigFile, AValueTheFileCannotCarryIsRefusedAndNothingIsWritten) {
    testsupport::TempDir dir;
    WriteFile(dir / "coatz.cfg", "old");
    ConfigValues values{"/q3", "0", "/work", "Bob \"the\" builder", "", ""};
    EXPECT_EQ(coatsmith::FirstUnstorableValue(values), 3u);
    EXPECT_FALSE(coatsmith::WriteConfig(dir.path(), values));
    // The name is put right before the last value is spoilt, so the 5 below can only come from the
    // line break.
    values[3] = "Bob";
    values[5] = "line\nbreak";
    EXPECT_EQ(coatsmith::FirstUnstorableValue(values), 5u);
    EXPECT_FALSE(coatsmith::WriteConfig(dir.path(), values));
    EXPECT_EQ(ReadFile(dir / "coatz.cfg"), "old");
}

TEST(CoatsmithConfigFile, AnUnwritableFileIsReportedAndKept) {
    testsupport::TempDir dir;
    WriteFile(dir / "coatz.cfg", "old");
    testsupport::MakeReadOnly(dir / "coatz.cfg");
    const platform::Status written =
        coatsmith::WriteConfig(dir.path(), {"/q3", "0", "/work", "", "", ""});
    ASSERT_FALSE(written);
    EXPECT_NE(written.error().find((dir / "coatz.cfg").string()), std::string::npos);
    // Catches a writer that empties the file before it finds out that it cannot write.
    EXPECT_EQ(ReadFile(dir / "coatz.cfg"), "old");
}

} // namespace

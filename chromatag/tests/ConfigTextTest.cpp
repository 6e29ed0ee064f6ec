// SPDX-License-Identifier: GPL-3.0-or-later
#include "chromatag/core/ConfigText.h"

#include "platform/testsupport/TestSupport.h"

#include <gtest/gtest.h>

using namespace chromatag;
using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;

namespace {

// Checks how a colour-coded name gets into a configuration file: IsNameLine decides which lines
// hold the name, and SaveNameLine rewrites the file around them. The table test writes a file,
// saves Code into it and compares every byte, line ends included. The last two tests take away
// write or read permission and check that the old name survives the reported failure.
const std::string Code = "^1Ab ^2c^7";
// Built from Code, so it must stay below it: globals of one source file are initialised in the
// order they are defined.
const std::string NameLine = "seta name \"" + Code + "\"";

} // namespace

TEST(IsNameLine, ComparesTheFirstNineCharactersIgnoringCase) {
    EXPECT_TRUE(IsNameLine("seta name \"x\""));
    EXPECT_TRUE(IsNameLine("SETA NAME \"x\""));
    // "seta name" is exactly nine characters, so nothing needs to follow it. For the same reason
    // "seta names" passes, while the eight characters of "seta nam" do not.
    EXPECT_TRUE(IsNameLine("seta name"));
    EXPECT_TRUE(IsNameLine("seta names \"x\""));
    EXPECT_FALSE(IsNameLine("  seta name \"x\""));
    EXPECT_FALSE(IsNameLine("seta nam"));
    // A tab is not taken for the blank: apart from case, the nine characters must match exactly.
    EXPECT_FALSE(IsNameLine("seta\tname \"x\""));
    EXPECT_FALSE(IsNameLine("set name \"x\""));
}

TEST(SaveNameLine, PutsTheNameLineIntoConfigurationText) {
    // Every name line is replaced where it stands, and one is appended only if none was found. A
    // lone CR, a lone LF and a CR LF pair each end a line and come out as CR LF, and a last line
    // without an end gets one. The zero-byte case passes its length because a string built from
    // the bare literal would stop at the zero.
    const struct {
        const char* what;
        std::string before;
        std::string after;
    } cases[] = {
        {"one name line among others", "bind x jump\nseta name \"old\"\r\nseta sensitivity \"5\"",
         "bind x jump\r\n" + NameLine + "\r\nseta sensitivity \"5\"\r\n"},
        {"two name lines", "seta name \"a\"\nbind x\nSETA NAME \"b\"\n",
         NameLine + "\r\nbind x\r\n" + NameLine + "\r\n"},
        {"no name line", "bind x jump\r\n", "bind x jump\r\n" + NameLine + "\r\n"},
        {"an indented one is not a name line", "  seta name \"a\"\r\n",
         "  seta name \"a\"\r\n" + NameLine + "\r\n"},
        {"mixed line ends", "a\rb\nc\r\n\r\nd", "a\r\nb\r\nc\r\n\r\nd\r\n" + NameLine + "\r\n"},
        {"a zero byte ends the text", std::string("a\nb\0seta name \"x\"\n", 19),
         "a\r\nb\r\n" + NameLine + "\r\n"},
        {"an empty file", "", NameLine + "\r\n"},
        {"a name line an older version wrote with escape bytes",
         "seta name \"\x1B"
         "1old\x1B"
         "7\"\r\nbind x\r\n",
         NameLine + "\r\nbind x\r\n"},
    };
    for (const auto& c : cases) {
        // A new folder for each case, so no case starts from the file the one before it left.
        TempDir dir;
        WriteFile(dir / "q3config.cfg", c.before);
        ASSERT_TRUE(SaveNameLine(dir / "q3config.cfg", Code).ok()) << c.what;
        EXPECT_EQ(ReadFile(dir / "q3config.cfg"), c.after) << c.what;
    }
}

TEST(SaveNameLine, CreatesANewFileWithTheLineAlone) {
    TempDir dir;
    ASSERT_TRUE(SaveNameLine(dir / "name.ctg", "").ok());
    EXPECT_EQ(ReadFile(dir / "name.ctg"), "seta name \"\"\r\n");
    // Quotes inside the name are written as they are, without escaping.
    ASSERT_TRUE(SaveNameLine(dir / "quote.cfg", "say \"hi\"").ok());
    EXPECT_EQ(ReadFile(dir / "quote.cfg"), "seta name \"say \"hi\"\"\r\n");
}

TEST(SaveNameLine, AnUnwritableFileKeepsItsContent) {
    SKIP_WITHOUT_POSIX("a folder that refuses writes");
    TempDir dir;
    std::filesystem::create_directories(dir / "ro");
    WriteFile(dir / "ro" / "q3config.cfg", "seta name \"precious\"\n");
    // Both the file and its folder refuse writes, so neither writing in place nor putting a new
    // file beside it can succeed.
    testsupport::MakeReadOnly(dir / "ro" / "q3config.cfg");
    testsupport::MakeReadOnly(dir / "ro");
    platform::Status status = SaveNameLine(dir / "ro" / "q3config.cfg", Code);
    ASSERT_FALSE(status.ok());
    // The old text can still be read here, so the failure comes from the writing step, unlike the
    // "Cannot open file" of the next test.
    EXPECT_EQ(status.error(), "Cannot create file " + (dir / "ro" / "q3config.cfg").string() +
                                  ": Permission denied");
    EXPECT_EQ(ReadFile(dir / "ro" / "q3config.cfg"), "seta name \"precious\"\n");
}

TEST(SaveNameLine, AnUnreadableFileIsNotReplaced) {
    SKIP_WITHOUT_POSIX("a file that cannot be read");
    TempDir dir;
    WriteFile(dir / "q3config.cfg", "seta name \"precious\"\n");
    testsupport::MakeUnreadable(dir / "q3config.cfg");
    platform::Status status = SaveNameLine(dir / "q3config.cfg", Code);
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(status.error(),
              "Cannot open file " + (dir / "q3config.cfg").string() + ": Permission denied");
    // Read permission has to come back first, or the check of the content could not open the file
    // either.
    std::filesystem::permissions(dir / "q3config.cfg", std::filesystem::perms::owner_read);
    EXPECT_EQ(ReadFile(dir / "q3config.cfg"), "seta name \"precious\"\n");
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ProfileFile.h"

#include "platform/testsupport/TestSupport.h"

#include <gtest/gtest.h>

using platform::ProfileFile;
using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;

// Checks the INI-style settings file: lookups by section and key, conversion to numbers and
// booleans, edits that keep the user's own lines, and loading and saving. Most tests work on text
// in memory through FromText, and the last two use real files. A value that is missing or cannot
// be converted gives the caller's default.
TEST(ProfileFile, FindsSectionsAndKeysWhateverTheirCase) {
    // Mixes the three line ends, including a lone carriage return after [Style], and puts spaces
    // around a section name, a key and a value.
    ProfileFile p = ProfileFile::FromText("; comment=1\r\n"
                                          "[general]\n"
                                          "  Startup = 1  \n"
                                          "startup=2\n"
                                          "[Style]\r"
                                          "FontName=Arial Black\r\n"
                                          "NoEquals\r\n"
                                          "[ Other ]\n"
                                          "FontName=Other\n");
    EXPECT_EQ(p.ReadString("GENERAL", "STARTUP"), "1"); // the first of two keys wins
    EXPECT_EQ(p.ReadString("style", "fontname"), "Arial Black");
    EXPECT_EQ(p.ReadString("other", "FontName"), "Other");
    // A line without an equals sign is no key, so the default is returned, not an empty text.
    EXPECT_EQ(p.ReadString("Style", "NoEquals", "none"), "none");
    EXPECT_EQ(p.ReadString("Style", "Missing", "fallback"), "fallback");
    EXPECT_EQ(p.ReadString("Missing", "FontName"), "");
    EXPECT_EQ(p.ReadString("", "comment", "x"), "x");
    EXPECT_EQ(ProfileFile::FromText("[S]\nMaps=\"my map\"\n").ReadString("S", "Maps"),
              "\"my map\"");
}

TEST(ProfileFile, ReadsAValueUpToItsLimit) {
    ProfileFile p = ProfileFile::FromText("[S]\nLong=" + std::string(1500, 'v') + "\n");
    // The first 1023 of the 1500 characters are kept; a longer value is cut, not refused.
    EXPECT_EQ(p.ReadString("S", "Long"), std::string(1023, 'v'));
}

TEST(ProfileFile, ReadsIntegersAndBooleans) {
    const struct {
        const char* value;
        std::int32_t expected;
    } cases[] = {
        {"12", 12},          {"-2147483640", -2147483640},
        {"+7", 7},           {"0x0C", 12},
        {"0X0c", 12},        {"0x80000008", -2147483640},
        {"0x", 99},          {"twelve", 99},
        {"12abc", 99},       {"", 99},
        {"-", 99},           {"2147483648", 99},
        {"0x100000000", 99}, {"0x-1", 99},
        {"1.5", 99},         {" 42 ", 42},
    };
    // The default 99 is none of the valid results, so it marks a refusal. Hex is taken as a 32-bit
    // pattern: 0x80000008 is 2147483656, which less 4294967296 gives -2147483640. Decimal
    // 2147483648 is one past the largest value and is refused.
    for (const auto& c : cases) {
        ProfileFile p = ProfileFile::FromText(std::string("[S]\nK=") + c.value + "\n");
        EXPECT_EQ(p.ReadInteger("S", "K", 99), c.expected) << c.value;
    }
    ProfileFile p = ProfileFile::FromText("[S]\nOn=1\nOff=0\nOther=5\nBad=yes\n");
    EXPECT_TRUE(p.ReadBool("S", "On", false));
    EXPECT_FALSE(p.ReadBool("S", "Off", true));
    // Any number but zero counts as true, while "yes" is no number and falls back to the default.
    EXPECT_TRUE(p.ReadBool("S", "Other", false));
    EXPECT_TRUE(p.ReadBool("S", "Bad", true));
    EXPECT_FALSE(p.ReadBool("S", "Missing", false));
}

TEST(ProfileFile, WritesKeysAndLeavesEverythingElseAlone) {
    ProfileFile p = ProfileFile::FromText("; my notes\n"
                                          "[General]\n"
                                          "Mine=keep me\n"
                                          "startup=0\n"
                                          "\n"
                                          "[Extra]\n"
                                          "Foo = bar\n");
    // Replaces the startup line in place, and the line takes the caller's spelling of the key.
    p.WriteBool("General", "Startup", true);
    // A new key goes after the section's last filled line, ahead of the blank line that separates
    // it from the next section.
    p.WriteString("general", "New", "v");
    p.WriteInteger("Style", "FontSize", -3);
    // Untouched lines keep their inner spaces, as in "Foo = bar", but every line end becomes CR
    // LF. The missing [Style] section is added at the end.
    EXPECT_EQ(p.Text(), "; my notes\r\n"
                        "[General]\r\n"
                        "Mine=keep me\r\n"
                        "Startup=1\r\n"
                        "New=v\r\n"
                        "\r\n"
                        "[Extra]\r\n"
                        "Foo = bar\r\n"
                        "[Style]\r\n"
                        "FontSize=-3\r\n");
}

TEST(ProfileFile, LoadsAndSaves) {
    TempDir dir;
    auto missing = ProfileFile::Load(dir / "none.ini");
    // A missing file loads as an empty profile, so a first start needs no special case.
    ASSERT_TRUE(missing.ok());
    EXPECT_EQ(missing->Text(), "");

    WriteFile(dir / "a.ini", "[S]\nK=1\n");
    auto loaded = ProfileFile::Load(dir / "a.ini");
    ASSERT_TRUE(loaded.ok());
    loaded->WriteString("S", "L", "2");
    ASSERT_TRUE(loaded->Save(dir / "a.ini").ok());
    EXPECT_EQ(ReadFile(dir / "a.ini"), "[S]\r\nK=1\r\nL=2\r\n");
}

TEST(ProfileFile, AnUnreadableFileIsNeverWiped) {
    SKIP_WITHOUT_POSIX("a file that cannot be read");
    TempDir dir;
    WriteFile(dir / "a.ini", "[S]\nK=1\n");
    testsupport::MakeUnreadable(dir / "a.ini");
    auto unreadable = ProfileFile::Load(dir / "a.ini");
    // Were this file taken for an empty one, a later Save could replace the user's settings with
    // only the new keys.
    ASSERT_FALSE(unreadable.ok());
    EXPECT_EQ(unreadable.error(),
              "Cannot open file " + (dir / "a.ini").string() + ": Permission denied");
}

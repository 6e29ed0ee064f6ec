// SPDX-License-Identifier: GPL-3.0-or-later
#include "chromatag/core/Settings.h"

#include "platform/testsupport/TestSupport.h"

#include <gtest/gtest.h>

using namespace chromatag;
using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;

namespace fs = std::filesystem;

namespace {

// Runs the settings code against real ini files in a temporary folder, checking defaults, lenient
// parsing, exact output, start-up entries and failures. Settings go out through WriteSettings and
// come back through ReadSettings, while the window position travels separately through
// WritePosition and ReadPosition in the same file. WriteSettings also sets or removes the start-up
// entry for the program path it is given, so the tests that call it create an IsolatedHome first.
// That path holds a space on purpose, so an entry written without quotes would not match.
const fs::path Program = "/opt/quake3 tools/chromatag";

// Apart from StartAtWindowsStart and FontColor, the values differ from the defaults, so a key lost
// in writing or reading breaks the round-trip comparison.
Settings Sample() {
    Settings s;
    s.StartAtWindowsStart = false;
    s.BackupQ3Config = true;
    s.RestoreLastName = true;
    s.Quake3 = "/games/quake3/quake3.exe";
    s.Parameters = "+set fs_game osp";
    // The space in the last map makes the writer put quotes round that entry, as the list would
    // otherwise split there when read back.
    s.Maps = {"q3dm1", "q3dm17", "my map"};
    s.CfgFiles = {"mycfg.cfg"};
    s.EscapeColorCodes = true;
    s.SoundFile1 = "/s/start.wav";
    s.SoundFile2 = "/s/stop.wav";
    s.SoundFile3 = "/s/go.wav";
    s.BackgroundImage = "/p/bg.bmp";
    s.FunNameBackgroundColor = 0x0000FF;
    s.FunNameBackgroundColorText = "FF0000";
    // The number and its text hold the same three bytes in opposite order: 0x123456 goes with
    // 563412.
    s.FunNameTextColor = 0x123456;
    s.FunNameTextColorText = "563412";
    s.FontName = "Arial";
    s.FontSize = 12;
    s.FontColor = 0x80000008;
    s.FontCharSet = 238;
    s.FontText = "Arial 12";
    s.LastFolder = "/games/quake3/baseq3/maps/";
    s.Quake3Folder = "/games/quake3/";
    return s;
}

} // namespace

TEST(ReadSettings, GivesEveryDefaultWithoutAFile) {
    TempDir dir;
    // The result is dereferenced without a check, because a missing file must give a full set of
    // defaults and not an error.
    const Settings s = *ReadSettings(dir / "Chromatag.ini");
    EXPECT_FALSE(s.StartAtWindowsStart);
    EXPECT_FALSE(s.BackupQ3Config);
    EXPECT_FALSE(s.RestoreLastName);
    EXPECT_FALSE(s.EscapeColorCodes);
    EXPECT_EQ(CodeMarker(s), '^');
    EXPECT_EQ(s.FunNameBackgroundColor, 0xFFFFFFu);
    EXPECT_EQ(s.FunNameTextColor, 0x000000u);
    EXPECT_EQ(s.FontSize, 9);
    EXPECT_EQ(s.FontColor, 0x80000008u);
    EXPECT_EQ(s.FontCharSet, 0);
    for (const std::string* text :
         {&s.Quake3, &s.Parameters, &s.SoundFile1, &s.SoundFile2, &s.SoundFile3, &s.BackgroundImage,
          &s.FunNameBackgroundColorText, &s.FunNameTextColorText, &s.FontName, &s.FontText,
          &s.LastFolder, &s.Quake3Folder})
        EXPECT_EQ(*text, "");
    EXPECT_TRUE(s.Maps.empty());
    EXPECT_TRUE(s.CfgFiles.empty());
    // An empty file and a file of other sections give the same.
    WriteFile(dir / "other.ini", "[Elsewhere]\nFontSize=30\n");
    // FontSize=30 stands under a section that is not Style, so it must not count. Comparing the
    // whole struct covers the other fields too.
    EXPECT_EQ(*ReadSettings(dir / "other.ini"), s);
}

TEST(ReadSettings, ReadsValuesByTheProfileRules) {
    TempDir dir;
    // Section and key names are given in the wrong case to show that case is ignored, and numbers
    // appear in decimal, hexadecimal, negative and unreadable form.
    WriteFile(dir / "Chromatag.ini", "[general]\r\nstartatwindowsstart=1\r\nBackupQ3Config=7\r\n"
                                     "[STYLE]\r\nFontSize=0x0C\r\nFontCharSet=twelve\r\n"
                                     "FontColor=-2147483640\r\nFunNameTextColor=0x0000FF\r\n"
                                     "BackgroundImage=" +
                                         std::string(1500, 'b') +
                                         "\r\n"
                                         "[Quake3]\r\nMaps=a,,b\r\nCfgFiles=\"x y.cfg\" z.cfg\r\n");
    const Settings s = *ReadSettings(dir / "Chromatag.ini");
    EXPECT_TRUE(s.StartAtWindowsStart);
    // A number other than 0 counts as true, here 7.
    EXPECT_TRUE(s.BackupQ3Config);
    EXPECT_EQ(s.FontSize, 12);
    // The word reads as 0, which is also this field's default. The FontSize check at the end of
    // the test shows the case where the two differ.
    EXPECT_EQ(s.FontCharSet, 0);
    // -2147483640 taken as an unsigned 32-bit value is 0x80000008.
    EXPECT_EQ(s.FontColor, AutomaticColor);
    EXPECT_EQ(s.FunNameTextColor, 0x0000FFu);
    // Of the 1500 characters only the first 1023 come back; a longer value is cut, not refused.
    EXPECT_EQ(s.BackgroundImage, std::string(1023, 'b'));
    // Two commas in a row yield an empty entry between them, so positions in the list are kept.
    EXPECT_EQ(s.Maps, (std::vector<std::string>{"a", "", "b"}));
    // A space separates entries just as a comma does, and quotes hold a name with a space
    // together.
    EXPECT_EQ(s.CfgFiles, (std::vector<std::string>{"x y.cfg", "z.cfg"}));

    // Replaces the first file. An unreadable size must fall back to 9, since 0 would be no usable
    // font size.
    WriteFile(dir / "Chromatag.ini", "[Style]\nFontSize=twelve\n");
    EXPECT_EQ(ReadSettings(dir / "Chromatag.ini")->FontSize, 9);
}

TEST(WriteSettings, WritesEveryKeyInOrderAndReadsBackTheSame) {
    testsupport::IsolatedHome home;
    TempDir dir;
    const Settings s = Sample();
    ASSERT_TRUE(WriteSettings(s, dir / "Chromatag.ini", Program).ok());
    // The comparison is byte for byte, so section order, key order and CRLF line ends are all
    // fixed. Colours are written as signed decimals: 0x0000FF becomes 255 and 0x80000008 becomes
    // -2147483640.
    EXPECT_EQ(ReadFile(dir / "Chromatag.ini"),
              "[General]\r\nStartAtWindowsStart=0\r\nBackupQ3Config=1\r\nRestoreLastName=1\r\n"
              "[Quake3]\r\nQuake3=/games/quake3/quake3.exe\r\nParameters=+set fs_game osp\r\n"
              "Maps=q3dm1,q3dm17,\"my map\"\r\nCfgFiles=mycfg.cfg\r\nEscapeColorCodes=1\r\n"
              "[Sounds]\r\nSoundFile1=/s/start.wav\r\nSoundFile2=/s/stop.wav\r\n"
              "SoundFile3=/s/go.wav\r\n"
              "[Style]\r\nBackgroundImage=/p/bg.bmp\r\nFunNameBackgroundColor=255\r\n"
              "FunNameBackgroundColorText=FF0000\r\nFunNameTextColor=1193046\r\n"
              "FunNameTextColorText=563412\r\nFontName=Arial\r\nFontSize=12\r\n"
              "FontColor=-2147483640\r\nFontCharSet=238\r\nFontText=Arial 12\r\n"
              "[Misc]\r\nLastFolder=/games/quake3/baseq3/maps/\r\nQuake3Folder=/games/quake3/\r\n");
    EXPECT_EQ(*ReadSettings(dir / "Chromatag.ini"), s);
    // Sample turns EscapeColorCodes on, which changes the marker from the caret to the escape
    // character.
    EXPECT_EQ(CodeMarker(s), '\x1B');
}

TEST(WriteSettings, LeavesKeysItDoesNotKnowAlone) {
    testsupport::IsolatedHome home;
    TempDir dir;
    // The input has bare LF line ends, while the expected text has CRLF, so writing also converts
    // the lines it keeps.
    WriteFile(dir / "Chromatag.ini", "; mine\n[Position]\nMainLeft=40\n[Style]\nFontSize=30\n"
                                     "Animated=1\n[Extra]\nKey=value\n");
    ASSERT_TRUE(WriteSettings(Settings(), dir / "Chromatag.ini", Program).ok());
    const std::string text = ReadFile(dir / "Chromatag.ini");
    // FontSize is replaced where it stood, between its old neighbours. The Extra section is
    // searched for on its own, which leaves room for keys added in between.
    for (const char* kept :
         {"; mine\r\n[Position]\r\nMainLeft=40\r\n[Style]\r\nFontSize=9\r\nAnimated=1\r\n",
          "[Extra]\r\nKey=value\r\n"})
        EXPECT_NE(text.find(kept), std::string::npos) << kept << " in\n" << text;
    // The fields run width, height, top, left. Only MainLeft is in the file, so the other three
    // come from the fallback passed in.
    EXPECT_EQ(ReadPosition(dir / "Chromatag.ini", {417, 205, 10, 20}),
              (WindowPosition{417, 205, 10, 40}));
}

TEST(WriteSettings, SetsAndRemovesTheStartUpEntry) {
    testsupport::IsolatedHome home;
    TempDir dir;
    // An XDG autostart entry, or on Windows the Run key's value.
    const fs::path entry = home.configHome() / "autostart" / "chromatag.desktop";
    // Where a Run value exists it must equal the quoted program path; otherwise the desktop file
    // must hold an Exec line with the path in quotes.
    auto entered = [&] {
        const std::optional<std::string> run = testsupport::RunValue("Chromatag");
        return run ? run == "\"" + Program.string() + "\""
                   : ReadFile(entry).find("Exec=\"/opt/quake3 tools/chromatag\"\n") !=
                         std::string::npos;
    };
    Settings s;
    s.StartAtWindowsStart = true;
    ASSERT_TRUE(WriteSettings(s, dir / "Chromatag.ini", Program).ok());
    EXPECT_TRUE(entered());

    s.StartAtWindowsStart = false;
    ASSERT_TRUE(WriteSettings(s, dir / "Chromatag.ini", Program).ok());
    EXPECT_FALSE(fs::exists(entry));
    EXPECT_EQ(testsupport::RunValue("Chromatag"), std::nullopt);
    ASSERT_TRUE(WriteSettings(s, dir / "Chromatag.ini", Program).ok()); // none to remove
}

TEST(WriteSettings, AFailedStartUpEntryLeavesTheFileUnwritten) {
    SKIP_WITHOUT_POSIX("a folder that refuses writes");
    testsupport::IsolatedHome home;
    TempDir dir;
    // The folder has to exist before it can be made read-only, so that creating the entry inside
    // it fails.
    fs::create_directories(home.configHome() / "autostart");
    testsupport::MakeReadOnly(home.configHome() / "autostart");
    WriteFile(dir / "Chromatag.ini", "[General]\r\nBackupQ3Config=0\r\n");
    Settings s;
    s.StartAtWindowsStart = true;
    // Differs from the 0 in the file, so a write that went ahead despite the failure would show in
    // the last check.
    s.BackupQ3Config = true;
    platform::Status status = WriteSettings(s, dir / "Chromatag.ini", Program);
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(status.error(), "Failed to set data for 'Chromatag'");
    EXPECT_EQ(ReadFile(dir / "Chromatag.ini"), "[General]\r\nBackupQ3Config=0\r\n");
}

TEST(WriteSettings, AnUnwritableFileIsReportedAndKept) {
    testsupport::IsolatedHome home;
    TempDir dir;
    WriteFile(dir / "Chromatag.ini", "[General]\r\nBackupQ3Config=0\r\n");
    testsupport::MakeReadOnly(dir / "Chromatag.ini");
    // StartAtWindowsStart stays false, so no start-up entry is asked for and the error comes from
    // the ini file.
    Settings s;
    s.BackupQ3Config = true;
    platform::Status status = WriteSettings(s, dir / "Chromatag.ini", Program);
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(status.error(), "Unable to write to " + (dir / "Chromatag.ini").string());
    EXPECT_EQ(ReadFile(dir / "Chromatag.ini"), "[General]\r\nBackupQ3Config=0\r\n");

    platform::Status position = WritePosition(dir / "Chromatag.ini", {1, 2, 3, 4});
    ASSERT_FALSE(position.ok());
    EXPECT_EQ(position.error(), "Unable to write to " + (dir / "Chromatag.ini").string());
}

TEST(WindowPosition, IsWrittenBesideTheSettingsAndReadBack) {
    TempDir dir;
    const WindowPosition designed{417, 205, 100, 200};
    EXPECT_EQ(ReadPosition(dir / "Chromatag.ini", designed), designed);
    // A negative top and a left edge of 1920 must survive unchanged, with no clamping to zero or
    // to a screen.
    ASSERT_TRUE(WritePosition(dir / "Chromatag.ini", {500, 300, -20, 1920}).ok());
    EXPECT_EQ(ReadFile(dir / "Chromatag.ini"),
              "[Position]\r\nMainWidth=500\r\nMainHeight=300\r\nMainTop=-20\r\nMainLeft=1920\r\n");
    EXPECT_EQ(ReadPosition(dir / "Chromatag.ini", designed), (WindowPosition{500, 300, -20, 1920}));
}

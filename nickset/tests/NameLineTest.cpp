// SPDX-License-Identifier: GPL-3.0-or-later
#include "nickset/core/NameLine.h"

#include "platform/File.h"
#include "platform/Paths.h"
#include "platform/testsupport/Engine.h"
#include "platform/testsupport/TestSupport.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;
using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;

TEST(NameRecord, IsHeadNameAndTailWithNothingAround) {
    EXPECT_EQ(nickset::NameRecord("abc^1^7"), "seta name \"abc^1^7\";");
    EXPECT_EQ(nickset::NameRecord("abc^1^7").size(), 20u);
    EXPECT_EQ(nickset::NameRecord(""), "seta name \"\";");
    // Quotes and semicolons go in as typed, and code-page bytes stay single bytes.
    EXPECT_EQ(nickset::NameRecord("a\";b\xDC"), "seta name \"a\";b\xDC\";");
}

TEST(AppendColourCode, AddsTheCodeAtTheEnd) {
    EXPECT_EQ(nickset::AppendColourCode("abc", nickset::ColourCode('1')), "abc^1");
    EXPECT_EQ(nickset::AppendColourCode("", nickset::ColourCode('7')), "^7");
}

TEST(SaveNameLine, AppendsAfterTheLastByteOnALineOfItsOwn) {
    // The record goes directly after a line end or a ";"; after anything else the game would
    // read it as more words of the last line's command, so it starts a line of its own, with the
    // line end the file uses.
    const struct {
        std::string before, after;
    } cases[] = {
        {"", "seta name \"new\";"},
        {"bind x \"say hi\"\r\nseta name \"old\"\r\n",
         "bind x \"say hi\"\r\nseta name \"old\"\r\nseta name \"new\";"},
        {"seta name \"old\";", "seta name \"old\";seta name \"new\";"},
        {"bind x \"say hi\"\r\nseta name \"old\"",
         "bind x \"say hi\"\r\nseta name \"old\"\r\nseta name \"new\";"},
        {"unbindall\nseta sensitivity \"5\"",
         "unbindall\nseta sensitivity \"5\"\nseta name \"new\";"},
        {"seta sensitivity \"5\"", "seta sensitivity \"5\"\r\nseta name \"new\";"},
        {"// mine\r", "// mine\rseta name \"new\";"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        WriteFile(dir / "q3config.cfg", c.before);
        ASSERT_TRUE(nickset::SaveNameLine(dir / "q3config.cfg", "new").ok()) << c.before;
        EXPECT_EQ(ReadFile(dir / "q3config.cfg"), c.after) << c.before;
    }
}

TEST(SaveNameLine, NeverCreatesTheFile) {
    TempDir dir;
    platform::Status saved = nickset::SaveNameLine(dir / "q3config.cfg", "abc");
    ASSERT_FALSE(saved.ok());
    EXPECT_EQ(saved.error(), "Cannot open file " + (dir / "q3config.cfg").string() +
                                 ": No such file or directory");
    EXPECT_FALSE(fs::exists(dir / "q3config.cfg"));
}

TEST(SaveNameLine, AReadOnlyFileIsLeftAsItWas) {
    TempDir dir;
    WriteFile(dir / "q3config.cfg", "seta name \"old\"\r\n");
    testsupport::MakeReadOnly(dir / "q3config.cfg");
    platform::Status saved = nickset::SaveNameLine(dir / "q3config.cfg", "abc");
    ASSERT_FALSE(saved.ok());
    EXPECT_EQ(saved.error(),
              "Cannot open file " + (dir / "q3config.cfg").string() + ": Permission denied");
    EXPECT_EQ(ReadFile(dir / "q3config.cfg"), "seta name \"old\"\r\n");
}

TEST(SaveNameLine, AFileAnotherNicksetIsSavingIntoIsLeftAsItWas) {
    TempDir dir;
    WriteFile(dir / "q3config.cfg", "seta name \"old\"\r\n");
    auto other = platform::File::Open(dir / "q3config.cfg", platform::OpenMode::WriteAlone);
    ASSERT_TRUE(other);
    platform::Status saved = nickset::SaveNameLine(dir / "q3config.cfg", "abc");
    ASSERT_FALSE(saved.ok());
    EXPECT_EQ(saved.error(), "Cannot open file " + (dir / "q3config.cfg").string() + ": " +
                                 testsupport::HeldFileReason("Resource temporarily unavailable"));
    ASSERT_FALSE(other.value.Close()); // on Windows nobody may even read it meanwhile
    EXPECT_EQ(ReadFile(dir / "q3config.cfg"), "seta name \"old\"\r\n");
}

TEST(SaveNameLine, AFailedWriteIsReported) {
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    platform::Status saved = nickset::SaveNameLine("/dev/full", "abc");
    ASSERT_FALSE(saved.ok());
    EXPECT_EQ(saved.error(), "Cannot write file /dev/full: No space left on device");
}

TEST(SaveNameLine, ARecordCutShortByAFullDiskIsTakenBack) {
    SKIP_WITHOUT_POSIX("a limit on the size of files, for a disk that fills up");
    TempDir dir;
    WriteFile(dir / "q3config.cfg", "seta a 1\r\n"); // 10 bytes
    platform::Status saved;
    {
        // The system lets 5 bytes of the 17-byte record in, then refuses the rest.
        testsupport::ScopedFileSizeLimit full(15);
        saved = nickset::SaveNameLine(dir / "q3config.cfg", "abc");
    }

    ASSERT_FALSE(saved.ok());
    EXPECT_EQ(ReadFile(dir / "q3config.cfg"), "seta a 1\r\n");
}

TEST(TargetFile, FindsTheFileWhateverItsLetterCase) {
    testsupport::IsolatedHome home;
    TempDir dir;
    fs::create_directories(dir / "BaseQ3");
    WriteFile(dir / "BaseQ3" / "Q3Config.cfg", "");
    WriteFile(dir / "Q3CONFIG.CFG", "");
    testsupport::ScopedCurrentDir here(dir.path());

    EXPECT_EQ(nickset::TargetFile("baseq3").file, fs::path("BaseQ3") / "Q3Config.cfg");
    EXPECT_EQ(nickset::TargetFile("").file, fs::path("Q3CONFIG.CFG"));
    // Nothing to find: the path as the program spells it, with the native separator.
    EXPECT_EQ(nickset::TargetFile("demoq3").file.string(),
              std::string("demoq3") + platform::Separator + "q3config.cfg");
    EXPECT_EQ(nickset::TargetFile("demoq3").engine, "");
}

TEST(TargetFile, TakesTheEnginesHomeFolderWhereTheFileIsMissingBelowTheCurrentFolder) {
    SKIP_WITHOUT_POSIX("the engines' home folders on Linux (~/.q3a, ~/.openarena)");
    testsupport::IsolatedHome home;
    TempDir dir;
    testsupport::ScopedCurrentDir here(dir.path());
    const fs::path openArena = home.home() / ".openarena" / "baseoa" / "q3config.cfg";
    const fs::path ioquake3 = home.home() / ".q3a" / "baseq3" / "q3config.cfg";
    const fs::path demo = home.home() / ".q3a" / "demoq3" / "q3config.cfg";
    fs::create_directories(openArena.parent_path());
    fs::create_directories(demo.parent_path());
    fs::create_directories(home.home() / ".q3a" / "baseq3"); // no configuration in it yet
    WriteFile(openArena, "");
    WriteFile(demo, "");

    const struct {
        std::string_view folder;
        fs::path file;
        std::string_view engine;
    } cases[] = {
        {"baseq3", openArena, "OpenArena"}, // the first home that has one: its own base game
        {"demoq3", demo, "ioquake3"},
        {"", "q3config.cfg", ""}, // no engine reads a configuration at the top of its home
    };
    for (const auto& c : cases) {
        const nickset::Target target = nickset::TargetFile(c.folder);
        EXPECT_EQ(target.file, c.file) << c.folder;
        EXPECT_EQ(target.engine, c.engine) << c.folder;
    }

    WriteFile(ioquake3, "");
    EXPECT_EQ(nickset::TargetFile("baseq3").file, ioquake3);
    // One below the current folder is the one the button names.
    fs::create_directories(dir / "baseq3");
    WriteFile(dir / "baseq3" / "q3config.cfg", "");
    EXPECT_EQ(nickset::TargetFile("baseq3").file, fs::path("baseq3") / "q3config.cfg");
    EXPECT_EQ(nickset::TargetFile("baseq3").engine, "");
}

// The engine players run reads the appended record: the last name line of the file wins, also
// in a file whose last line has no line end.
TEST(TheEngine, ReadsTheAppendedNameWithItsColourCodes) {
    SKIP_WITHOUT_ENGINE(engine);
    const std::string name = nickset::AppendColourCode(
        nickset::AppendColourCode("Neo", nickset::ColourCode('1')) + "Tag",
        nickset::ColourCode('7'));
    for (const char* before : {"unbindall\r\nseta name \"Player\"\r\n",
                               "seta name \"Player\"\nseta sensitivity \"5\""}) {
        testsupport::IsolatedHome home;
        const fs::path config = home.home() / ".openarena" / "baseoa" / "q3config.cfg";
        fs::create_directories(config.parent_path());
        WriteFile(config, before);
        ASSERT_TRUE(nickset::SaveNameLine(config, name).ok());

        const std::string output = testsupport::RunEngine(
            engine, home.home(), {"+exec", "q3config.cfg", "+name", "+quit"});
        EXPECT_EQ(testsupport::PrintedValue(output, "name"), "Neo^1Tag^7") << before << output;
    }
}

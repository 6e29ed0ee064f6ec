#include "nickset/core/NameLine.h"

#include "platform/File.h"
#include "platform/Paths.h"
#include "platform/testsupport/TestSupport.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;
using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;

TEST(NameRecord, IsHeadNameAndTailWithNothingAround) {
    EXPECT_EQ(nickset::nameRecord("abc^1^7"), "seta name \"abc^1^7\";");
    EXPECT_EQ(nickset::nameRecord("abc^1^7").size(), 20u);
    EXPECT_EQ(nickset::nameRecord(""), "seta name \"\";");
    // Quotes and semicolons go in as typed, and code-page bytes stay single bytes.
    EXPECT_EQ(nickset::nameRecord("a\";b\xDC"), "seta name \"a\";b\xDC\";");
}

TEST(AppendColourCode, AddsTheCodeAtTheEnd) {
    EXPECT_EQ(nickset::appendColourCode("abc", nickset::colourCode('1')), "abc^1");
    EXPECT_EQ(nickset::appendColourCode("", nickset::colourCode('7')), "^7");
}

TEST(SaveNameLine, AppendsAfterTheLastByte) {
    TempDir dir;
    WriteFile(dir / "q3config.cfg", "bind x \"say hi\"\r\nseta name \"old\"");
    ASSERT_TRUE(nickset::saveNameLine(dir / "q3config.cfg", "new").ok());
    EXPECT_EQ(ReadFile(dir / "q3config.cfg"),
              "bind x \"say hi\"\r\nseta name \"old\"seta name \"new\";");
}

TEST(SaveNameLine, NeverCreatesTheFile) {
    TempDir dir;
    platform::Status saved = nickset::saveNameLine(dir / "q3config.cfg", "abc");
    ASSERT_FALSE(saved.ok());
    EXPECT_EQ(saved.error(), "Cannot open file " + (dir / "q3config.cfg").string() +
                                 ": No such file or directory");
    EXPECT_FALSE(fs::exists(dir / "q3config.cfg"));
}

TEST(SaveNameLine, AReadOnlyFileIsLeftAsItWas) {
    TempDir dir;
    WriteFile(dir / "q3config.cfg", "seta name \"old\"\r\n");
    testsupport::MakeReadOnly(dir / "q3config.cfg");
    platform::Status saved = nickset::saveNameLine(dir / "q3config.cfg", "abc");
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
    platform::Status saved = nickset::saveNameLine(dir / "q3config.cfg", "abc");
    ASSERT_FALSE(saved.ok());
    EXPECT_EQ(saved.error(), "Cannot open file " + (dir / "q3config.cfg").string() + ": " +
                                 testsupport::HeldFileReason("Resource temporarily unavailable"));
    EXPECT_EQ(ReadFile(dir / "q3config.cfg"), "seta name \"old\"\r\n");
}

TEST(SaveNameLine, AFailedWriteIsReported) {
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    platform::Status saved = nickset::saveNameLine("/dev/full", "abc");
    ASSERT_FALSE(saved.ok());
    EXPECT_EQ(saved.error(), "Cannot write file /dev/full: No space left on device");
}

TEST(SaveNameLine, ARecordCutShortByAFullDiskIsTakenBack) {
    TempDir dir;
    WriteFile(dir / "q3config.cfg", "seta a 1\r\n"); // 10 bytes
    platform::Status saved;
    {
        // The system lets 5 bytes of the 17-byte record in, then refuses the rest.
        testsupport::ScopedFileSizeLimit full(15);
        saved = nickset::saveNameLine(dir / "q3config.cfg", "abc");
    }

    ASSERT_FALSE(saved.ok());
    EXPECT_EQ(ReadFile(dir / "q3config.cfg"), "seta a 1\r\n");
}

TEST(TargetPath, FindsTheFileWhateverItsLetterCase) {
    TempDir dir;
    fs::create_directories(dir / "BaseQ3");
    WriteFile(dir / "BaseQ3" / "Q3Config.cfg", "");
    WriteFile(dir / "Q3CONFIG.CFG", "");
    testsupport::ScopedCurrentDir here(dir.path());

    EXPECT_EQ(nickset::targetPath("baseq3"), fs::path("BaseQ3") / "Q3Config.cfg");
    EXPECT_EQ(nickset::targetPath(""), fs::path("Q3CONFIG.CFG"));
    // Nothing to find: the path as the program spells it, with the native separator.
    EXPECT_EQ(nickset::targetPath("demoq3").string(),
              std::string("demoq3") + platform::Separator + "q3config.cfg");
}

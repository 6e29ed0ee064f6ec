// SPDX-License-Identifier: GPL-3.0-or-later
#include "chromatag/core/NameFiles.h"

#include "chromatag/core/ConfigText.h"
#include "platform/testsupport/TestSupport.h"

#include <gtest/gtest.h>

using namespace chromatag;
using testsupport::TempDir;
using testsupport::WriteFile;

namespace {

// Covers the files a name is kept in: the last used name, saved and restored only while its
// setting is on, and the name files the user opens or saves. Failures come back as text that names
// the file and the reason, and a missing last name is not a failure. This sample mixes palette
// colours with the automatic one, so a round trip has to keep both.
const NameDocument Coloured{
    {{{'A', 0x0000FF}, {'b', 0x008000}, {' ', AutomaticColor}, {'c', White}}}};

// Only the restore setting is set by the caller; the other settings keep their defaults.
Settings Restoring(bool on) {
    Settings settings;
    settings.RestoreLastName = on;
    return settings;
}

} // namespace

TEST(LastUsedName, ComesBackWithItsColoursWhileTheSettingIsOn) {
    TempDir dir;
    const auto file = dir / "LastUsedName.dat";
    ASSERT_TRUE(KeepLastName(Restoring(true), file, Coloured).ok());
    auto restored = RestoreLastName(Restoring(true), file);
    // Two layers are checked in turn: the result says whether reading worked, the optional inside
    // it whether there was a name. Hence the double dereference below.
    ASSERT_TRUE(restored.ok());
    ASSERT_TRUE(restored->has_value());
    EXPECT_EQ(**restored, Coloured);
}

TEST(LastUsedName, IsNeitherWrittenNorReadNorRemovedWhileTheSettingIsOff) {
    TempDir dir;
    const auto file = dir / "LastUsedName.dat";
    ASSERT_TRUE(KeepLastName(Restoring(false), file, Coloured).ok());
    EXPECT_FALSE(std::filesystem::exists(file));

    // The text is not a saved name, so any write, even of an empty document, would show as a
    // change.
    testsupport::WriteFile(file, "old");
    ASSERT_TRUE(KeepLastName(Restoring(false), file, Coloured).ok());
    EXPECT_EQ(testsupport::ReadFile(file), "old");
    auto restored = RestoreLastName(Restoring(false), file);
    // Having the setting off counts as success without a name, so a caller need not treat it as an
    // error.
    ASSERT_TRUE(restored.ok());
    EXPECT_FALSE(restored->has_value());
}

TEST(LastUsedName, AMissingFileStartsEmptyAndAnUnwritableOneIsReported) {
    TempDir dir;
    // On the first start there is no file yet, which must look the same as having no last name.
    auto restored = RestoreLastName(Restoring(true), dir / "none.dat");
    ASSERT_TRUE(restored.ok());
    EXPECT_FALSE(restored->has_value());

    testsupport::WriteFile(dir / "LastUsedName.dat", "kept");
    testsupport::MakeReadOnly(dir / "LastUsedName.dat");
    platform::Status status = KeepLastName(Restoring(true), dir / "LastUsedName.dat", Coloured);
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(status.error(),
              "Cannot create file " + (dir / "LastUsedName.dat").string() + ": Permission denied");
    // The failed save leaves the old content whole, so the file must not be emptied before it is
    // known to be writable.
    EXPECT_EQ(testsupport::ReadFile(dir / "LastUsedName.dat"), "kept");
}

TEST(LoadNameFile, OpensAConfigurationTextSavedAsCtgAsPlainText) {
    TempDir dir;
    // SaveNameLine writes a configuration line, not a name document, whatever the extension says.
    // The literal is split so that the 1 is not read as part of the hex escape.
    ASSERT_TRUE(SaveNameLine(dir / "name.ctg", "\x1B"
                                               "1x")
                    .ok());
    auto loaded = LoadNameFile(dir / "name.ctg");
    ASSERT_TRUE(loaded.ok());
    ASSERT_EQ(loaded->lines.size(), 1u);
    std::string text;
    for (const ColoredChar& c : loaded->lines[0]) {
        text += c.ch;
        // The colour code inside the text is not interpreted: its bytes stay in the line and the
        // characters keep the automatic colour.
        EXPECT_EQ(c.color, AutomaticColor);
    }
    EXPECT_EQ(text, "seta name \"\x1B"
                    "1x\"");

    // A file the user asked for must exist, so here a missing one is an error, unlike for the last
    // used name.
    auto missing = LoadNameFile(dir / "none.rtf");
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error(),
              "Cannot open file " + (dir / "none.rtf").string() + ": No such file or directory");
}

TEST(ReadErrors, AFolderOrAHugeFileIsAFailureThatNamesTheFileAndTheReason) {
    TempDir dir;
    std::filesystem::create_directories(dir / "folder");
    // One byte over the limit is the smallest size that must be refused.
    WriteFile(dir / "huge.txt", std::string(MaxNameDocumentSize + 1, 'x'));
    const std::string folder = (dir / "folder").string();
    // The calls run while the table is built, so the folder and the huge file must exist before
    // this point.
    const struct {
        const char* what;
        std::string error;
        // Saving a line to a folder fails with "Cannot open" and not "Cannot create", so the save
        // opens the existing file before it tries to write a new one.
        std::string expected;
    } cases[] = {
        {"settings", ReadSettings(dir / "folder").error(),
         "Cannot open file " + folder + ": Is a directory"},
        {"name document", LoadNameFile(dir / "folder").error(),
         "Cannot open file " + folder + ": Is a directory"},
        {"configuration", SaveNameLine(dir / "folder", "x").error(),
         "Cannot open file " + folder + ": Is a directory"},
        {"huge name document", LoadNameFile(dir / "huge.txt").error(),
         "Cannot open file " + (dir / "huge.txt").string() + ": File too large"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.error, c.expected) << c.what;
}

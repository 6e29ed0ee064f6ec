// SPDX-License-Identifier: GPL-3.0-or-later
#include "chromatag/core/Backup.h"

#include "platform/testsupport/TestSupport.h"

#include <gtest/gtest.h>

using namespace chromatag;
using testsupport::ReadFile;
using testsupport::WriteFile;
namespace fs = std::filesystem;

namespace {

// Runs BackupQ3Config against a throwaway installation and looks at what it leaves in baseq3. A
// Game points the settings at an empty temporary folder with the backup switched on; a test then
// writes a configuration there, runs the backup and checks Q3Config.old beside it. Quake3Folder
// gets its closing separator here because game paths are built directly on it.
struct Game {
    testsupport::IsolatedHome home; // no home folder of an engine: the installation serves
    testsupport::TempDir dir;
    Settings settings;
    Game() {
        fs::create_directories(dir / "baseq3");
        settings.Quake3Folder = dir.path().string() + "/";
        settings.BackupQ3Config = true;
    }
};

} // namespace

TEST(BackupQ3Config, CopiesTheConfigurationWhateverItsCase) {
    Game game;
    // The source is all lower case while the backup is expected as Q3Config.old, so on a
    // case-sensitive file system the lookup has to ignore case.
    WriteFile(game.dir / "baseq3" / "q3config.cfg", "seta name \"x\"\r\n");
    EXPECT_TRUE(BackupQ3Config(game.settings).ok());
    EXPECT_EQ(ReadFile(game.dir / "baseq3" / "Q3Config.old"), "seta name \"x\"\r\n");
}

TEST(BackupQ3Config, DoesNothingWhenOffOrWithoutAConfiguration) {
    Game game;
    // No configuration has been written yet: a missing source counts as success, not as a failed
    // copy.
    EXPECT_TRUE(BackupQ3Config(game.settings).ok());
    EXPECT_FALSE(fs::exists(game.dir / "baseq3" / "Q3Config.old"));

    WriteFile(game.dir / "baseq3" / "Q3Config.cfg", "x");
    game.settings.BackupQ3Config = false;
    EXPECT_TRUE(BackupQ3Config(game.settings).ok());
    EXPECT_FALSE(fs::exists(game.dir / "baseq3" / "Q3Config.old"));
}

TEST(BackupQ3Config, AReadOnlyConfigurationGivesABackupThatTheNextStartCannotReplace) {
    Game game;
    const fs::path source = game.dir / "baseq3" / "Q3Config.cfg";
    const fs::path backup = game.dir / "baseq3" / "Q3Config.old";
    WriteFile(source, "first");
    testsupport::MakeReadOnly(source);
    EXPECT_TRUE(BackupQ3Config(game.settings).ok());
    // The copy takes over the source's permissions, so the backup is read-only too. That is what
    // makes the second run below fail and keeps the first backup's content.
    EXPECT_EQ(fs::status(backup).permissions() & fs::perms::owner_write, fs::perms::none);

    EXPECT_EQ(BackupQ3Config(game.settings).error(), "An error occured while trying to copy " +
                                                         source.string() + " to " +
                                                         backup.string() + "!");
    EXPECT_EQ(ReadFile(backup), "first");
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "chromatag/core/GameHome.h"

#include "chromatag/core/GamePaths.h"
#include "platform/testsupport/TestSupport.h"

#include <gtest/gtest.h>

using namespace chromatag;
using testsupport::ReadFile;
using testsupport::WriteFile;
namespace fs = std::filesystem;

namespace {

// An installation and a home path, each with a baseq3 folder.
struct Game {
    testsupport::TempDir dir;
    std::string install = (dir / "quake3").string() + "/";
    std::string home = (dir / ".q3a").string() + "/";
    Game() {
        fs::create_directories(dir / "quake3" / "baseq3" / "maps");
        fs::create_directories(dir / ".q3a" / "baseq3");
        WriteFile(dir / "quake3" / "baseq3" / "q3config.cfg", "install");
    }
};

} // namespace

TEST(ChromatagGameHome, IsTheDotQ3aFolderOfTheHome) {
    testsupport::ScopedEnv home("HOME", "/home/player");
    EXPECT_EQ(GameHomeFolder(), "/home/player/.q3a/");
    testsupport::ScopedEnv none("HOME", std::nullopt);
    EXPECT_EQ(GameHomeFolder(), "");
}

TEST(ChromatagGameHome, TheConfigurationInTheHomePathWins) {
    Game game;
    EXPECT_EQ(PlayerFolder(game.install, game.home), game.install);
    EXPECT_EQ(PlayerFolder(game.install, ""), game.install);
    EXPECT_EQ(PlayerConfigFile(game.install, game.home), game.install + "baseq3/q3config.cfg");
    EXPECT_EQ(PlayerConfigFile(game.home, ""), std::nullopt);

    WriteFile(game.dir / ".q3a" / "baseq3" / "Q3CONFIG.CFG", "home");
    EXPECT_EQ(PlayerFolder(game.install, game.home), game.home);
    EXPECT_EQ(PlayerConfigFile(game.install, game.home), game.home + "baseq3/Q3CONFIG.CFG");
}

TEST(ChromatagGameHome, PickersStartWhereTheFolderExists) {
    Game game;
    EXPECT_EQ(PickerFolder(game.install, game.home, MapsFolderPath), game.install + "baseq3/maps/");
    EXPECT_EQ(PickerFolder(game.install, game.home, ScriptsFolderPath), game.install + "baseq3/");

    WriteFile(game.dir / ".q3a" / "baseq3" / "q3config.cfg", "home");
    // The player's own scripts are in the home path; the maps stay in the installation.
    EXPECT_EQ(PickerFolder(game.install, game.home, ScriptsFolderPath), game.home + "baseq3/");
    EXPECT_EQ(PickerFolder(game.install, game.home, MapsFolderPath), game.install + "baseq3/maps/");

    fs::remove_all(game.dir / "quake3" / "baseq3" / "maps");
    EXPECT_EQ(PickerFolder(game.install, game.home, MapsFolderPath), game.install);
}

TEST(ChromatagGameHome, TheBackupCopiesTheConfigurationTheGameReads) {
    Game game;
    Settings settings;
    settings.BackupQ3Config = true;
    settings.Quake3Folder = game.install;
    WriteFile(game.dir / ".q3a" / "baseq3" / "q3config.cfg", "home");

    EXPECT_TRUE(BackupPlayerConfig(settings, game.home).ok());
    EXPECT_EQ(ReadFile(game.dir / ".q3a" / "baseq3" / "Q3Config.old"), "home");
    EXPECT_FALSE(fs::exists(game.dir / "quake3" / "baseq3" / "Q3Config.old"));
}

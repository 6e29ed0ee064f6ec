// SPDX-License-Identifier: GPL-3.0-or-later
#include "chromatag/core/GameHome.h"

#include "chromatag/core/Backup.h"
#include "platform/testsupport/TestSupport.h"

#include <gtest/gtest.h>

using namespace chromatag;
using testsupport::ReadFile;
using testsupport::WriteFile;
namespace fs = std::filesystem;

namespace {

using Paths = std::vector<std::string>;

// An installation, and the home folders of ioquake3 and OpenArena with their base game folders.
struct Game {
    // Members are initialised in the order they are declared, so home must stand before ioquake3
    // and openArena, and dir before install, whose initialisers read them.
    testsupport::IsolatedHome home;
    testsupport::TempDir dir;
    // The installation folder is passed on as text that already ends in a slash, so an expected
    // path is made by appending "baseq3/" directly.
    std::string install = (dir / "quake3").string() + "/";
    // Only the path is formed here; nothing is created on disk. A test decides which homes exist
    // by creating them at the moment it needs them.
    fs::path ioquake3 = home.home() / ".q3a" / "baseq3";
    fs::path openArena = home.home() / ".openarena" / "baseoa";
    Game() {
        // The installation has a maps folder and a configuration from the start, so it is the
        // fallback whenever no home has what is asked for.
        fs::create_directories(dir / "quake3" / "baseq3" / "maps");
        WriteFile(dir / "quake3" / "baseq3" / "q3config.cfg", "install");
    }
    // Joining an empty name to a path adds a trailing separator, so Of(openArena) ends in
    // "baseoa/", the form in which the folder functions return their results.
    std::string Of(const fs::path& folder, std::string_view name = "") const {
        return (folder / name).string();
    }
};

} // namespace

TEST(ChromatagGameHome, GameFoldersAreTheHomesThatExistThenTheInstallation) {
    SKIP_WITHOUT_POSIX("the engines' home folders on Linux (~/.q3a, ~/.openarena)");
    Game game;
    EXPECT_EQ(GameFolders(game.install), Paths{game.install + "baseq3/"});
    fs::create_directories(game.openArena);
    fs::create_directories(game.home.home() / ".q3a"); // a home without its base game folder
    EXPECT_EQ(GameFolders(game.install),
              (Paths{game.Of(game.openArena, ""), game.install + "baseq3/"}));
    // Created last but expected first: the order of the homes is fixed and does not follow the
    // order in which they appeared on disk.
    fs::create_directories(game.ioquake3);
    EXPECT_EQ(
        GameFolders(game.install),
        (Paths{game.Of(game.ioquake3, ""), game.Of(game.openArena, ""), game.install + "baseq3/"}));
}

TEST(ChromatagGameHome, TheConfigurationsOfTheHomesWinOverTheInstallation) {
    SKIP_WITHOUT_POSIX("the engines' home folders on Linux (~/.q3a, ~/.openarena)");
    Game game;
    EXPECT_EQ(PlayerConfigFiles(game.install), Paths{game.install + "baseq3/q3config.cfg"});
    // A folder that holds no base game gives an empty list, not the path of a configuration that
    // does not exist.
    EXPECT_EQ(PlayerConfigFiles(game.Of(game.dir.path(), "none/")), Paths{});

    fs::create_directories(game.ioquake3);
    fs::create_directories(game.openArena);
    // A home folder without a configuration is not where the game reads the name.
    EXPECT_EQ(PlayerConfigFiles(game.install), Paths{game.install + "baseq3/q3config.cfg"});
    // One configuration in a home is enough to drop the installation's from the list. GameFolders
    // differs here, as it keeps the installation as its last entry.
    WriteFile(game.openArena / "q3config.cfg", "OpenArena");
    EXPECT_EQ(PlayerConfigFiles(game.install), Paths{game.Of(game.openArena, "q3config.cfg")});
    // The file is found whatever its case, and the result carries the spelling on disk, which
    // matters where the file system tells cases apart.
    WriteFile(game.ioquake3 / "Q3CONFIG.CFG", "ioquake3");
    EXPECT_EQ(PlayerConfigFiles(game.install), (Paths{game.Of(game.ioquake3, "Q3CONFIG.CFG"),
                                                      game.Of(game.openArena, "q3config.cfg")}));
}

TEST(ChromatagGameHome, PickersStartWhereTheFolderExists) {
    SKIP_WITHOUT_POSIX("the engines' home folders on Linux (~/.q3a, ~/.openarena)");
    Game game;
    // A subfolder is looked for in the base game folder, and the result ends in a slash whether or
    // not a subfolder was asked for.
    EXPECT_EQ(PickerFolder(game.install, "maps"), game.install + "baseq3/maps/");
    EXPECT_EQ(PickerFolder(game.install, ""), game.install + "baseq3/");

    fs::create_directories(game.openArena);
    // The player's own scripts are in the home folder; the maps stay in the installation.
    EXPECT_EQ(PickerFolder(game.install, ""), game.Of(game.openArena, ""));
    EXPECT_EQ(PickerFolder(game.install, "maps"), game.install + "baseq3/maps/");
    // The choice is made for each subfolder by itself: the same home is passed over for "maps"
    // until it has a maps folder of its own.
    fs::create_directories(game.openArena / "maps");
    EXPECT_EQ(PickerFolder(game.install, "maps"), game.Of(game.openArena, "maps/"));

    // With the home and the maps folder both gone, baseq3 still exists, yet the picker falls back
    // to the installation folder itself and not to baseq3.
    fs::remove_all(game.openArena);
    fs::remove_all(game.dir / "quake3" / "baseq3" / "maps");
    EXPECT_EQ(PickerFolder(game.install, "maps"), game.install);
}

TEST(ChromatagGameHome, TheBackupCopiesEveryConfigurationTheGameReads) {
    SKIP_WITHOUT_POSIX("the engines' home folders on Linux (~/.q3a, ~/.openarena)");
    Game game;
    Settings settings;
    settings.BackupQ3Config = true;
    settings.Quake3Folder = game.install;
    fs::create_directories(game.ioquake3);
    fs::create_directories(game.openArena);
    WriteFile(game.ioquake3 / "q3config.cfg", "ioquake3");
    WriteFile(game.openArena / "q3config.cfg", "OpenArena");

    EXPECT_TRUE(BackupQ3Config(settings).ok());
    EXPECT_EQ(ReadFile(game.ioquake3 / "Q3Config.old"), "ioquake3");
    EXPECT_EQ(ReadFile(game.openArena / "Q3Config.old"), "OpenArena");
    // The installation has a q3config.cfg as well, but the homes' configurations take its place,
    // so no backup appears beside it.
    EXPECT_FALSE(fs::exists(game.dir / "quake3" / "baseq3" / "Q3Config.old"));

    // One that cannot be made is told; the other is made all the same.
    testsupport::MakeReadOnly(game.ioquake3 / "Q3Config.old");
    // The source gets new text so that a fresh copy can be told from the one left by the first
    // backup.
    WriteFile(game.openArena / "q3config.cfg", "OpenArena 2");
    // The returned status is a failure as soon as one copy fails, even though the other succeeded,
    // so a failed status does not mean that nothing was written.
    platform::Status again = BackupQ3Config(settings);
    ASSERT_FALSE(again.ok());
    EXPECT_EQ(again.error(), "An error occured while trying to copy " +
                                 game.Of(game.ioquake3, "q3config.cfg") + " to " +
                                 game.Of(game.ioquake3, "Q3Config.old") + "!");
    EXPECT_EQ(ReadFile(game.openArena / "Q3Config.old"), "OpenArena 2");
}

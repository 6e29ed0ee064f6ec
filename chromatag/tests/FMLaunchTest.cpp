// SPDX-License-Identifier: GPL-3.0-or-later
#include "chromatag/core/FMLaunch.h"

#include "platform/testsupport/TestSupport.h"

#include <gtest/gtest.h>

using namespace chromatag;
namespace fs = std::filesystem;

namespace {

// Checks the launcher's logic without starting a game: the command line and its argument list, the
// choice of the program to run, and the lists of recently picked maps and configurations. A
// LaunchChoice carries folder, map, configuration, parameters and the cheats switch through the
// launch functions. MakeProgram supplies an executable file for the tests that look for a program
// on disk.
void MakeProgram(const fs::path& path) {
    testsupport::WriteFile(path, "#!/bin/sh\n");
    // Adding the bit keeps the read and write permissions; without the option the call would
    // replace them all.
    fs::permissions(path, fs::perms::owner_exec, fs::perm_options::add);
}

} // namespace

TEST(ChromatagLaunch, ComposesTheCommandLinePieceByPiece) {
    // Each piece is put in with its surrounding blanks even when it is empty. With no map,
    // configuration or parameters that gives two blanks after +map and three after +exec. The last
    // case also shows that cheats without a map fall back to +map, while cheats is still set to 1.
    const struct {
        LaunchChoice choice;
        std::string commandLine;
    } cases[] = {
        // Empty parameters still give their blank: two blanks before +set.
        {{"C:\\Games\\Quake3\\", "q3dm17", "mycfg.cfg", "", false},
         "C:\\Games\\Quake3\\quake3.exe +map q3dm17 +exec mycfg.cfg  +set cheats 0"},
        {{"", "q3dm17", "mycfg.cfg", "", false},
         "quake3.exe +map q3dm17 +exec mycfg.cfg  +set cheats 0"},
        // Cheats start the map with +devmap, the only way the engines turn them on.
        {{"/games/q3/", "q3dm17", "", "", true},
         "/games/q3/quake3.exe +devmap q3dm17 +exec   +set cheats 1"},
        {{"/games/q3/", "my map", "a.cfg", "+set fs_game osp", true},
         "/games/q3/quake3.exe +devmap my map +exec a.cfg +set fs_game osp +set cheats 1"},
        {{"/games/q3/", "", "", "", true}, "/games/q3/quake3.exe +map  +exec   +set cheats 1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GameCommandLine(c.choice), c.commandLine);
}

TEST(ChromatagLaunch, CheatsNeedAMap) {
    EXPECT_TRUE(CheatsWithoutMap({"/q3/", "", "a.cfg", "", true}));
    // A map of blanks only would vanish when the line is split at blanks, so it counts as no map.
    EXPECT_TRUE(CheatsWithoutMap({"/q3/", "  ", "a.cfg", "", true})); // no map argument either
    EXPECT_FALSE(CheatsWithoutMap({"/q3/", "q3dm17", "", "", true}));
    EXPECT_FALSE(CheatsWithoutMap({"/q3/", "", "", "", false}));
}

TEST(ChromatagLaunch, TheGameGetsTheBlankSeparatedPiecesAfterItsPath) {
    using Arguments = std::vector<std::string>;
    // The program path is left out, and the doubled blank before +set yields no empty argument.
    EXPECT_EQ(GameArguments({"C:\\Games\\Quake3\\", "q3dm17", "mycfg.cfg", "", false}),
              (Arguments{"+map", "q3dm17", "+exec", "mycfg.cfg", "+set", "cheats", "0"}));
    // Nothing is quoted: a name with a blank is two arguments, an empty one none.
    EXPECT_EQ(GameArguments({"/q3 folder/", "my map", "", "+set  fs_game osp", true}),
              (Arguments{"+devmap", "my", "map", "+exec", "+set", "fs_game", "osp", "+set",
                         "cheats", "1"}));
}

TEST(ChromatagLaunch, StartsQuake3ExeOrTheProgramTheSettingNames) {
    SKIP_WITHOUT_POSIX("execute permission");
    testsupport::TempDir dir;
    const std::string folder = dir.path().string() + "/";
    const std::string ioquake3 = folder + "ioquake3.x86_64";
    const LaunchChoice choice{folder, "q3dm17", "", "", false};

    // Nothing exists in the folder yet, so neither the default program nor the one from the
    // setting can be returned.
    EXPECT_EQ(GameProgram(choice, ""), std::nullopt);
    EXPECT_EQ(GameProgram(choice, ioquake3), std::nullopt);
    EXPECT_EQ(GameProgram(choice, folder), std::nullopt); // a folder is no program
    testsupport::WriteFile(ioquake3, "");
    EXPECT_EQ(GameProgram(choice, ioquake3), std::nullopt); // nor a file that cannot be run

    // The same file as above, now with execute permission: that alone makes the setting's program
    // acceptable.
    MakeProgram(ioquake3);
    EXPECT_EQ(GameProgram(choice, ioquake3), ioquake3);

    // Once the folder holds quake3.exe, in whatever case, it wins over the program in the setting,
    // and it is returned with the spelling found on disk.
    MakeProgram(dir / "Quake3.EXE");
    EXPECT_EQ(GameProgram(choice, ioquake3), folder + "Quake3.EXE");
}

// The message joins the folder and the file name as they are, so an empty folder leaves the bare
// name.
TEST(ChromatagLaunch, AMissingGameIsNamedFromQuake3Folder) {
    EXPECT_EQ(MissingGameMessage(""), "quake3.exe does not exist. Please tjeck your configuration, "
                                      "under the setup");
    EXPECT_EQ(MissingGameMessage("C:\\Games\\Quake3\\"),
              "C:\\Games\\Quake3\\quake3.exe does not exist. Please tjeck your configuration, "
              "under the setup");
}

TEST(ChromatagRecentList, KeepsThe25NewestWithoutCaseTwins) {
    std::vector<std::string> maps;
    AddRecent(maps, "q3dm17");
    AddRecent(maps, "q3dm1");
    EXPECT_EQ(maps, (std::vector<std::string>{"q3dm1", "q3dm17"}));

    // The older entry that differs only in case is dropped and the new spelling goes to the front,
    // so the list stays at two.
    AddRecent(maps, "Q3DM17"); // picked again, in capitals
    EXPECT_EQ(maps, (std::vector<std::string>{"Q3DM17", "q3dm1"}));

    // An empty name is ignored and does not take a place in the list.
    AddRecent(maps, "");
    EXPECT_EQ(maps.size(), 2u);

    maps.clear();
    // One more than the list holds: map26 ends up in front, and adding it pushes map1 off the end.
    for (int i = 1; i <= 26; ++i)
        AddRecent(maps, "map" + std::to_string(i));
    ASSERT_EQ(maps.size(), MaxRecentEntries);
    EXPECT_EQ(maps.front(), "map26");
    EXPECT_EQ(maps.back(), "map2"); // the oldest, map1, is gone
}

TEST(ChromatagRecentList, TakesNamesFromPickedFiles) {
    EXPECT_EQ(MapEntry("/games/q3/baseq3/maps/q3dm17.bsp"), "q3dm17");
    EXPECT_EQ(MapEntry("/maps/ctf.v2.final.bsp"), "ctf"); // cut before the first dot
    EXPECT_EQ(MapEntry("q3tourney2.bsp"), "q3tourney2");
    // Unlike a map, a configuration keeps its extension, since +exec is given the whole file name.
    EXPECT_EQ(CfgEntry("/games/q3/baseq3/mycfg.cfg"), "mycfg.cfg");
    // The folder keeps its closing separator, and a bare file name has an empty folder.
    EXPECT_EQ(FolderOf("/games/q3/baseq3/mycfg.cfg"), "/games/q3/baseq3/");
    EXPECT_EQ(FolderOf("mycfg.cfg"), "");
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "gamerack/core/ModFolders.h"

#include "platform/testsupport/TestSupport.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace fs = std::filesystem;
using gamerack::ModFolder;
using testsupport::WriteFile;

namespace {

// A mod folder with one package, and its description where there is one.
void MakeMod(const fs::path& folder, const char* description = nullptr) {
    fs::create_directories(folder);
    // An empty file is enough, because the package counts by its name.
    WriteFile(folder / "z-mod.pk3", "");
    // Null leaves the file out, while "" writes an empty one; the tests expect an empty
    // description from both.
    if (description) WriteFile(folder / "description.txt", description);
}

// Keeps the order of the mods, so that comparing the names checks the order of the result as well.
std::vector<std::string> Names(const std::vector<ModFolder>& mods) {
    std::vector<std::string> names;
    for (const ModFolder& mod : mods)
        names.push_back(mod.folder);
    return names;
}

} // namespace

TEST(GamerackModFolders, TheFoldersBesideTheBaseGameThatHoldPackages) {
    testsupport::TempDir game;
    // "docs" stays empty and "text" gets only a readme, so neither may appear in the result.
    for (const char* folder : {"baseq3", "missionpack", "Action", "docs", "text", "deep/sub"})
        fs::create_directories(game / folder);
    WriteFile(game / "quake3", "");
    WriteFile(game / "baseq3" / "pak0.pk3", "");
    // The extension counts in capitals too: "missionpack" is expected below.
    WriteFile(game / "missionpack" / "pak0.PK3", "");
    WriteFile(game / "Action" / "action.pk3", "");
    WriteFile(game / "text" / "readme.txt", "");
    WriteFile(game / "deep" / "sub" / "deeper.pk3", "");  // not in the folder itself
    fs::create_directories(game / "fake" / "folder.pk3"); // a folder, not a package
    // A package directly in the game's folder makes no mod of that folder.
    WriteFile(game / "loose.pk3", "");
    MakeMod(game / "baseoa");  // OpenArena's base game
    MakeMod(game / ".hidden"); // the engine skips these
    MakeMod(game / "two words");

    EXPECT_EQ(Names(gamerack::ModFoldersIn({game.path()})),
              (std::vector<std::string>{"Action", "missionpack", "two words"}));
    // A folder that does not exist yields no mods instead of an error.
    EXPECT_TRUE(gamerack::ModFoldersIn({game / "missing"}).empty());
    EXPECT_TRUE(gamerack::ModFoldersIn({}).empty());
}

TEST(GamerackModFolders, EachOnceWithTheFirstDescriptionAsTheEngineReadsIt) {
    SKIP_WITHOUT_POSIX("a file system that tells letter cases apart (Cpma beside cpma)");
    testsupport::TempDir home, program, installed;
    // The description ends at the line break, and the colour marks stay in it.
    MakeMod(home / "osp", "^3OSP^7 Tourney\r\nfor the second line, nothing");
    MakeMod(program / "osp", "an older description");
    // Without a description here, the one from `installed` is taken, but the path stays this
    // folder's, the first where the name was found.
    MakeMod(program / "cpma");
    MakeMod(installed / "cpma", "  Challenge ProMode Arena  ");
    // Cut to the 47 characters expected below.
    MakeMod(installed / "long", "A description longer than the engine ever reads of it");
    MakeMod(installed / "Cpma"); // another folder where letter cases count
    MakeMod(installed / "empty", "");

    const std::vector<ModFolder> mods =
        gamerack::ModFoldersIn({home.path(), program.path(), installed.path()});
    // The comparison covers name, description and path, and the order too: "Cpma" comes before
    // "cpma".
    EXPECT_EQ(mods,
              (std::vector<ModFolder>{
                  {"Cpma", "", installed / "Cpma"},
                  {"cpma", "Challenge ProMode Arena", program / "cpma"},
                  {"empty", "", installed / "empty"},
                  {"long", "A description longer than the engine ever reads", installed / "long"},
                  {"osp", "^3OSP^7 Tourney", home / "osp"},
              }));
}

TEST(GamerackModFolders, AreLookedForInThePlayersHomesBesideTheProgramAndInTheInstalledGames) {
    SKIP_WITHOUT_POSIX("the engines' home folders on Linux (~/.q3a, ~/.openarena)");
    testsupport::IsolatedHome home;
    testsupport::TempDir game;
    MakeMod(home.home() / ".q3a" / "defrag", "DeFRaG");
    MakeMod(home.home() / ".openarena" / "oax");
    MakeMod(game / "Action");
    WriteFile(game / "quake3", "");

    const std::vector<ModFolder> mods = gamerack::ModFolders((game / "quake3").string());
    // Looks for each expected mod instead of comparing the whole list, because games installed on
    // the machine may add mods of their own.
    for (const ModFolder& mod : std::vector<ModFolder>{
             {"Action", "", game / "Action"},
             {"defrag", "DeFRaG", home.home() / ".q3a" / "defrag"},
             {"oax", "", home.home() / ".openarena" / "oax"},
         })
        EXPECT_NE(std::ranges::find(mods, mod), mods.end()) << mod.folder;
    // Whatever the installed games add, each name comes once.
    std::vector<std::string> names = Names(mods);
    // adjacent_find sees only equal neighbours, so the names are sorted first.
    std::ranges::sort(names);
    EXPECT_EQ(std::ranges::adjacent_find(names), names.end());
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/Engines.h"

#include "platform/Folders.h"
#include "platform/testsupport/Engine.h"
#include "platform/testsupport/TestSupport.h"

#include <gtest/gtest.h>
#include <utility>

namespace fs = std::filesystem;
using testsupport::IsolatedHome;

namespace {

// Pairs each engine's name with its base game folder, in the order PlayerHomes gives them, so that
// one comparison checks names, paths and order. The names are copied into strings to match the
// expected list.
std::vector<std::pair<std::string, fs::path>> Homes() {
    std::vector<std::pair<std::string, fs::path>> homes;
    for (const game::GameRoot& root : game::PlayerHomes())
        homes.emplace_back(std::string(root.engine), root.BaseGameFolder());
    return homes;
}

} // namespace

TEST(PlayerHomes, AreTheEnginesHomeFoldersThatExistInTheirOrder) {
    SKIP_WITHOUT_POSIX("the engines' home folders on Linux (~/.q3a, ~/.openarena)");
    IsolatedHome home;
    // Nothing has been created yet: the result must come from folders on disk, not from the table
    // alone.
    EXPECT_TRUE(game::PlayerHomes().empty());

    // The folders are made in the reverse of the expected order, so a result that followed their
    // creation would fail. Only .q3a gets its base game folder: the other two show that a home
    // counts even while baseq3 or baseoa is not in it.
    fs::create_directories(home.home() / ".openarena");
    fs::create_directories(home.home() / ".local/share/q3a");
    fs::create_directories(home.home() / ".q3a/baseq3");
    EXPECT_EQ(Homes(), (std::vector<std::pair<std::string, fs::path>>{
                           {"ioquake3", home.home() / ".q3a/baseq3"},
                           {"ioquake3", home.home() / ".local/share/q3a/baseq3"},
                           {"OpenArena", home.home() / ".openarena/baseoa"},
                       }));
}

TEST(PlayerHomes, FollowXdgDataHomeAndCountALinkedHomeOnce) {
    SKIP_WITHOUT_POSIX("the XDG base directories, and symbolic links");
    IsolatedHome home;
    testsupport::TempDir data;
    testsupport::ScopedEnv xdg("XDG_DATA_HOME", data.path().string());
    fs::create_directories(data / "q3a");
    // Now two rows of the table lead to one directory: ~/.q3a through the link, and q3a under
    // XDG_DATA_HOME directly.
    fs::create_directory_symlink(data / "q3a", home.home() / ".q3a");

    const std::vector<game::GameRoot> homes = game::PlayerHomes();
    ASSERT_EQ(homes.size(), 1u);
    // Paths compare by their spelling, so this also checks which of the two names is kept: the
    // link from the earlier row, not the folder it points to.
    EXPECT_EQ(homes[0].folder, home.home() / ".q3a");
}

TEST(PlayerHomes, AreInTheUsersApplicationDataOnWindows) {
    SKIP_WITHOUT_WINDOWS("%APPDATA%");
    IsolatedHome home;
    EXPECT_TRUE(game::PlayerHomes().empty());
    // OpenArena is made first but expected last, as the table has it.
    fs::create_directories(platform::UserDataFolder() / "OpenArena");
    fs::create_directories(platform::UserDataFolder() / "Quake3");
    EXPECT_EQ(Homes(), (std::vector<std::pair<std::string, fs::path>>{
                           {"ioquake3", platform::UserDataFolder() / "Quake3" / "baseq3"},
                           {"OpenArena", platform::UserDataFolder() / "OpenArena" / "baseoa"},
                       }));
}

TEST(PlayerHomes, NoHomeFolderMeansNone) {
    IsolatedHome home;
    // The folder does exist, so where the table lists .q3a, an empty result is due to the unset
    // variables and not to a missing folder.
    fs::create_directories(home.home() / ".q3a");
    testsupport::ScopedEnv noHome("HOME", std::nullopt);
    testsupport::ScopedEnv noData("XDG_DATA_HOME", std::nullopt);
    EXPECT_TRUE(game::PlayerHomes().empty());
}

TEST(Installations, AreFoldersThatExist) {
    // What is installed differs from one machine to the next, so only what must hold for whichever
    // folders are found is checked. With none found the loop does not run and the test passes.
    for (const game::GameRoot& root : game::Installations()) {
        EXPECT_TRUE(root.folder.is_absolute()) << root.folder;
        EXPECT_TRUE(fs::is_directory(root.folder)) << root.folder;
    }
}

TEST(IsBaseGameFolder, KnowsTheBaseGamesWhateverTheirCase) {
    for (std::string_view name : {"baseq3", "BaseQ3", "demoq3", "baseoa", "BASEOA"})
        EXPECT_TRUE(game::IsBaseGameFolder(name)) << name;
    // "baseq3x" guards against matching a mere beginning, and the empty name against matching
    // everything.
    for (std::string_view name : {"osp", "missionpack", "baseq3x", ""})
        EXPECT_FALSE(game::IsBaseGameFolder(name)) << name;
}

TEST(ModVariableFor, IsQuakeIIsWordOnlyForAProgramNamedQuake2) {
    // The cases cover both separators, a bare file name and an empty path. The names quake2.x86_64
    // and yquake2 show that only the two exact program names count, not names that contain them.
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"C:\\Games\\Quake2\\quake2.exe", " +set game "},
        {"/usr/games/Quake2", " +set game "},
        {"QUAKE2.EXE", " +set game "},
        {"C:\\Games\\Quake III Arena\\quake3.exe", " +set fs_game "},
        {"/usr/games/ioquake3", " +set fs_game "},
        {"/opt/quake2/ioquake3.x86_64", " +set fs_game "}, // the folder says nothing
        {"/usr/games/quake2.x86_64", " +set fs_game "},
        {"/usr/games/yquake2", " +set fs_game "},
        {"", " +set fs_game "},
    };
    for (const auto& [program, variable] : cases)
        EXPECT_EQ(game::ModVariableFor(program), variable) << program;
}

// The engine itself: what game/ says of its words holds for the engine players run.
TEST(TheEngine, ReadsTheCaretAsTheMarkerAndTheModAndCheatsWords) {
    // The macro also declares `engine`, which RunEngine is given below.
    SKIP_WITHOUT_ENGINE(engine);
    IsolatedHome home;
    // The mod lies in OpenArena's home folder, beside where baseoa would be, so that the engine
    // finds it by its fs_game name.
    const fs::path mod = home.home() / ".openarena/probemod";
    fs::create_directories(mod);
    // The engine runs autoexec.cfg by itself when it starts, so probe has this value only if
    // fs_game really selected the mod.
    testsupport::WriteFile(mod / "autoexec.cfg", "set probe \"from the mod\"\n");
    // The literal is split after \x1B because a hexadecimal escape takes every hex digit that
    // follows: joined, the "6a" of the name would become part of the escape.
    testsupport::WriteFile(mod / "name.cfg", "seta name \"^1Fr\x1B"
                                             "6ag^7\"\r\n");

    // The order of the words matters: name.cfg must run before +name prints the name, +devmap must
    // come before +sv_cheats since it sets that variable, and +quit must be last. A variable's
    // name alone makes the engine print its value.
    const std::string output =
        testsupport::RunEngine(engine, home.home(),
                               {"+set", "fs_game", "probemod", "+exec", "name.cfg", "+devmap",
                                "oa_dm1", "+probe", "+name", "+sv_cheats", "+quit"});
    EXPECT_EQ(testsupport::PrintedValue(output, "probe"), "from the mod") << output;
    EXPECT_EQ(testsupport::PrintedValue(output, "sv_cheats"), "1") << output;
    // The caret colours; the escape byte reaches the name as it stands.
    EXPECT_EQ(testsupport::PrintedValue(output, "name"), "^1Fr\x1B"
                                                         "6ag^7")
        << output;
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "gamerack/core/CommandLine.h"

#include "platform/testsupport/Engine.h"
#include "platform/testsupport/TestSupport.h"

#include <gtest/gtest.h>
#include <set>

namespace fs = std::filesystem;
using gamerack::ProgramStart;
using gamerack::SplitCommandLine;

// Follows a mod's command from its making to the words an engine receives. ComposeCommand joins a
// program path and a folder into one text, and SplitCommandLine takes such a text apart into
// program and arguments, asking a lookup function which beginnings name a program. The splitting
// tests pass lookups of their own, so their made-up paths need not exist on disk. One test goes
// the whole way instead: it composes, splits against the disk and runs a real engine on the
// result.
TEST(GamerackCommandLine, BrowseComposesTheEnginesModWordsAndTheFolderAsOneArgument) {
    using gamerack::ComposeCommand;
    // The word before the folder depends on the program: both Quake2 paths get "game", every other
    // one "fs_game", the empty path too. A blank or a tab in the folder puts it in quotes, while
    // the program path stays unquoted even with blanks, and an empty folder leaves the text ending
    // in a blank.
    const std::pair<std::pair<std::string_view, std::string_view>, std::string_view> cases[] = {
        {{"C:\\Games\\Quake III Arena\\quake3.exe", "action"},
         "C:\\Games\\Quake III Arena\\quake3.exe +set fs_game action"},
        {{"/usr/games/ioquake3", "my mod"}, "/usr/games/ioquake3 +set fs_game \"my mod\""},
        {{"/usr/games/ioquake3", "tab\there"}, "/usr/games/ioquake3 +set fs_game \"tab\there\""},
        {{"/q3/quake3", " arena "}, "/q3/quake3 +set fs_game \" arena \""}, // as it was typed
        {{"C:\\Quake2\\Quake2.exe", "action"}, "C:\\Quake2\\Quake2.exe +set game action"},
        {{"/opt/q2/quake2", "rocket arena"}, "/opt/q2/quake2 +set game \"rocket arena\""},
        {{"", "action"}, " +set fs_game action"},
        {{"/q3/quake3", ""}, "/q3/quake3 +set fs_game "},
    };
    for (const auto& [input, command] : cases)
        EXPECT_EQ(ComposeCommand(input.first, input.second), command);
}

// What Play hands the engine loads the mod: the mod's autoexec.cfg sets a variable the engine
// prints, for a folder whose name has a blank too.
TEST(GamerackCommandLine, TheEngineLoadsTheModOfABrowseBuiltCommand) {
    SKIP_WITHOUT_ENGINE(engine);
    testsupport::IsolatedHome home;
    for (const std::string folder : {"probemod", "probe mod"}) {
        SCOPED_TRACE(folder);
        // The mod lies under the isolated home that RunEngine is given below.
        fs::create_directories(home.home() / ".openarena" / folder);
        testsupport::WriteFile(home.home() / ".openarena" / folder / "autoexec.cfg",
                               "set probe \"from " + folder + "\"\n");
        const std::string command = gamerack::ComposeCommand(engine.program.string(), folder);
        std::optional<ProgramStart> start = gamerack::SplitCommandLineOnDisk(command);
        ASSERT_TRUE(start) << command;
        EXPECT_EQ(start->program, engine.program.string());
        // These go after the composed words, so the mod is already chosen when they run. A
        // variable's name alone makes the engine print its value, and "+quit" ends the run.
        start->arguments.insert(start->arguments.end(), {"+probe", "+fs_game", "+quit"});
        const std::string output = testsupport::RunEngine(engine, home.home(), start->arguments);
        EXPECT_EQ(testsupport::PrintedValue(output, "probe"), "from " + folder) << output;
        EXPECT_EQ(testsupport::PrintedValue(output, "fs_game"), folder) << output;
    }
}

TEST(GamerackCommandLine, TheProgramIsTheShortestBeginningThatNamesOne) {
    // "/games/Quake" is also the start of the longer path here. In the first case it matches at
    // the first blank, so "III" and "Arena/quake3" become arguments although the longer path names
    // a program too.
    const std::set<std::string> programs{"/games/Quake III Arena/quake3", "/games/Quake",
                                         "/opt/q3/ioquake3", "/a b/c", "ioquake3"};
    // The lookup may answer with another path than it was asked about, and that answer becomes the
    // program: "ioquake3" starts "/usr/games/ioquake3".
    auto find = [&](const std::string& beginning) -> std::optional<std::string> {
        if (!programs.contains(beginning)) return std::nullopt;
        return beginning == "ioquake3" ? "/usr/games/ioquake3" : beginning;
    };
    struct Case {
        std::string_view line;
        std::optional<ProgramStart> start;
    };
    // Runs of blanks and tabs part the arguments and add none at the end, while a quoted nothing
    // is an argument of its own. A quote left open runs to the end of the line. "/games/Quake3"
    // finds nothing, since a beginning ends at a blank and "/games/Quake" does not.
    const Case cases[] = {
        {"/games/Quake III Arena/quake3 +set game action",
         ProgramStart{"/games/Quake", {"III", "Arena/quake3", "+set", "game", "action"}}},
        {"/opt/q3/ioquake3 +set game action",
         ProgramStart{"/opt/q3/ioquake3", {"+set", "game", "action"}}},
        {"/a b/c", ProgramStart{"/a b/c", {}}},
        {"/a b/c  +set\tgame   x  ", ProgramStart{"/a b/c", {"+set", "game", "x"}}},
        {"  ioquake3 +connect host", ProgramStart{"/usr/games/ioquake3", {"+connect", "host"}}},
        {"ioquake3 +set sv_hostname \"My Server\" +map q3dm17",
         ProgramStart{"/usr/games/ioquake3",
                      {"+set", "sv_hostname", "My Server", "+map", "q3dm17"}}},
        {"ioquake3 +say \"\" x", ProgramStart{"/usr/games/ioquake3", {"+say", "", "x"}}},
        {"\"/a b/c\" +set game x", ProgramStart{"/a b/c", {"+set", "game", "x"}}},
        {"\"/a b/c", ProgramStart{"/a b/c", {}}},
        {"\"/a\" b/c", std::nullopt},        // a quoted beginning is taken whole
        {" +set game action", std::nullopt}, // no game path was set
        {"/games/Quake3 +set game x", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.line));
        EXPECT_EQ(SplitCommandLine(c.line, find), c.start);
    }
}

TEST(GamerackCommandLine, BeginningsAreTriedShortestFirstAtEachBlank) {
    std::vector<std::string> tried;
    auto none = [&](const std::string& beginning) -> std::optional<std::string> {
        tried.push_back(beginning);
        return std::nullopt;
    };
    // The two blanks after "quake3" give one try, not two, but stay inside the longer beginnings.
    // The blank at the end adds no further try.
    EXPECT_EQ(SplitCommandLine("/q 3/quake3  +set game x ", none), std::nullopt);
    EXPECT_EQ(tried,
              (std::vector<std::string>{"/q", "/q 3/quake3", "/q 3/quake3  +set",
                                        "/q 3/quake3  +set game", "/q 3/quake3  +set game x"}));
}

// A line that lacks its program but has arguments is not empty; SplitCommandLine finds no program
// in it.
TEST(GamerackCommandLine, OnlyBlanksAreAnEmptyCommand) {
    EXPECT_TRUE(gamerack::IsEmptyCommand(""));
    EXPECT_TRUE(gamerack::IsEmptyCommand(" \t "));
    EXPECT_FALSE(gamerack::IsEmptyCommand(" +set game x"));
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "gamerack/core/CommandLine.h"

#include <gtest/gtest.h>
#include <set>

using gamerack::ProgramStart;
using gamerack::SplitCommandLine;

TEST(GamerackCommandLine, BrowseComposesTheLineUnquotedAndUntrimmed) {
    using gamerack::ComposeCommand;
    EXPECT_EQ(ComposeCommand("C:\\Games\\Quake III Arena\\quake3.exe", "action"),
              "C:\\Games\\Quake III Arena\\quake3.exe +set game action");
    EXPECT_EQ(ComposeCommand("", "action"), " +set game action");
    EXPECT_EQ(ComposeCommand("/q3/quake3", ""), "/q3/quake3 +set game ");
    EXPECT_EQ(ComposeCommand(" /q3 ", " a b "), " /q3  +set game  a b ");
}

TEST(GamerackCommandLine, TheProgramIsTheShortestBeginningThatNamesOne) {
    const std::set<std::string> programs{"/games/Quake III Arena/quake3", "/games/Quake",
                                         "/opt/q3/ioquake3", "/a b/c", "ioquake3"};
    auto find = [&](const std::string& beginning) -> std::optional<std::string> {
        if (!programs.contains(beginning)) return std::nullopt;
        return beginning == "ioquake3" ? "/usr/games/ioquake3" : beginning;
    };
    struct Case {
        std::string_view line;
        std::optional<ProgramStart> start;
    };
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
    EXPECT_EQ(SplitCommandLine("/q 3/quake3  +set game x ", none), std::nullopt);
    EXPECT_EQ(tried,
              (std::vector<std::string>{"/q", "/q 3/quake3", "/q 3/quake3  +set",
                                        "/q 3/quake3  +set game", "/q 3/quake3  +set game x"}));
}

TEST(GamerackCommandLine, OnlyBlanksAreAnEmptyCommand) {
    EXPECT_TRUE(gamerack::IsEmptyCommand(""));
    EXPECT_TRUE(gamerack::IsEmptyCommand(" \t "));
    EXPECT_FALSE(gamerack::IsEmptyCommand(" +set game x"));
}

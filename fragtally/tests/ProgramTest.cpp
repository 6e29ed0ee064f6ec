// SPDX-License-Identifier: GPL-3.0-or-later
// The fragtally program itself, run as a player runs it from a shell.

#include "platform/Paths.h"
#include "platform/testsupport/TestSupport.h"

#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;
using Environment = std::vector<std::pair<std::string, std::optional<std::string>>>;

struct Ran {
    int status = -1;
    std::string output; // standard output and error together, lines ended by \n
};

// Runs `program` with `arguments` in `folder` (the test's own when empty), its environment
// changed by `environment`.
Ran RunProgram(const fs::path& program, const std::vector<std::string>& arguments,
               const fs::path& folder, const Environment& environment) {
    testsupport::ChildProcess child(program, arguments, {folder, environment});
    Ran run;
    run.status = child.Wait().value_or(-1);
    run.output = child.Output();
    std::erase(run.output, '\r'); // a Windows console's line ends
    return run;
}

Ran Fragtally(const std::vector<std::string>& arguments, const fs::path& folder = {},
              const Environment& environment = {}) {
    return RunProgram(FRAGTALLY_PROGRAM, arguments, folder, environment);
}

const Environment NoDisplay = {{"DISPLAY", std::nullopt},
                               {"WAYLAND_DISPLAY", std::nullopt},
                               {"QT_QPA_PLATFORM", std::nullopt}};

TEST(FragtallyProgram, LoadsNoWindowLibrary) {
    SKIP_WITHOUT_POSIX("the dynamic loader's list of what a program loads");
    // The dynamic loader lists what the program loads, and runs nothing.
    Ran run = Fragtally({}, {}, {{"LD_TRACE_LOADED_OBJECTS", "1"}});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("libc.so"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("libQt"), std::string::npos) << run.output;
}

TEST(FragtallyProgram, VersionUsageAndWrongArguments) {
    testsupport::TempDir data;
    Ran version = Fragtally({"--version"}, {}, NoDisplay);
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.output, "fragtally " FRAGTALLY_VERSION "\n");
    for (const std::vector<std::string>& wrong : std::vector<std::vector<std::string>>{
             {"-x"}, {"--bogus"}, {"-platform", "offscreen"}, {"bogus"}}) {
        Ran run = Fragtally(wrong, data.path(), NoDisplay);
        EXPECT_EQ(run.status, 2) << wrong.front();
        EXPECT_NE(run.output.find("\n\nUsage: fragtally"), std::string::npos) << run.output;
    }
    EXPECT_EQ(Fragtally({"games"}, data.path(), NoDisplay).output, "0\n");
}

TEST(FragtallyProgram, FoldersOfAnyNameAreTakenAsTheyAreSpelled) {
    // Names beyond ASCII come through the command line, the data folder and the log's archive
    // as the suite's text, whatever the system spells its paths in.
    testsupport::TempDir root;
    const fs::path logs = root.path() / platform::PathFromText("Spiele \xC3\x84rger \xE2\x82\xAC");
    const fs::path data = root.path() / platform::PathFromText("Donn\xC3\xA9"
                                                               "es");
    fs::create_directories(logs);
    fs::create_directories(data);
    testsupport::WriteFile(logs / "qconsole.log", "----- finished R_Init -----\n"
                                                  "Alice^7 was railed by ^1Bob^7\n");
    Ran run = Fragtally({"--data", platform::TextOf(data), "parse", platform::TextOf(logs)}, {},
                        NoDisplay);
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find(platform::TextOf(logs / "qconsole000.log")), std::string::npos)
        << run.output;
    EXPECT_TRUE(fs::exists(logs / "qconsole000.log"));
    EXPECT_EQ(Fragtally({"games", "--data", platform::TextOf(data)}, {}, NoDisplay).output, "1\n");
}

TEST(FragtallyProgram, TheWindowWithoutADisplayIsAWrongArgument) {
    SKIP_WITHOUT_POSIX("a system that may have no display (Windows always has its desktop)");
    testsupport::TempDir data;
    Ran run = Fragtally({}, data.path(), NoDisplay);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.output.rfind("fragtally: the window needs a display", 0), 0u) << run.output;
    EXPECT_TRUE(fs::is_empty(data.path()));
}

TEST(FragtallyProgram, TheWindowGetsTheDataFolderOptions) {
    const fs::path window = fs::path(FRAGTALLY_PROGRAM).parent_path() / "fragtally-window";
    if (!fs::exists(window)) GTEST_SKIP() << "built without the window";
    testsupport::TempDir data, work, home;
    const Environment environment{{"HOME", platform::TextOf(home.path())},
                                  {"XDG_CONFIG_HOME", platform::TextOf(home.path())},
                                  {"QT_QPA_PLATFORM", "offscreen"}};

    // The window opens on the folder named: its first look there makes the data files.
    {
        testsupport::ChildProcess started(FRAGTALLY_PROGRAM,
                                          {"--data", platform::TextOf(data.path())},
                                          {work.path(), environment});
        ASSERT_TRUE(started.Started());
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!fs::exists(data / "games.dat") && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(fs::exists(data / "games.dat"));
    EXPECT_TRUE(fs::is_empty(work.path()));

    // Anything else is a wrong argument of the window too.
    Ran run = RunProgram(window, {"bogus"}, work.path(), environment);
    EXPECT_EQ(run.status, 2);
    // (after whatever Qt says of the environment)
    EXPECT_NE(run.output.find("fragtally-window: unknown argument 'bogus'\n\nUsage: "
                              "fragtally-window [--data DIR | --user-data]"),
              std::string::npos)
        << run.output;
}

} // namespace

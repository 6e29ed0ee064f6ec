// SPDX-License-Identifier: GPL-3.0-or-later
// The fragtally program itself, run as a player runs it from a shell.

#include "platform/testsupport/TestSupport.h"

#include <array>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>
#include <thread>

namespace {

struct Ran {
    int status = -1;
    std::string output; // standard output and error together
};

// Runs `program` with `arguments` (shell words) and the environment changes in `environment`.
Ran RunProgram(const std::string& program, const std::string& arguments,
               const std::string& environment) {
    const std::string command =
        "env " + environment + " '" + program + "' " + arguments + " 2>&1 </dev/null";
    Ran run;
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return run;
    std::array<char, 4096> block{};
    while (std::size_t got = std::fread(block.data(), 1, block.size(), pipe))
        run.output.append(block.data(), got);
    const int status = ::pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

Ran Fragtally(const std::string& arguments, const std::string& environment = {}) {
    return RunProgram(FRAGTALLY_PROGRAM, arguments, environment);
}

// Starts the program with `arguments` in the background and gives its process id.
pid_t StartFragtally(const std::string& arguments, const std::string& environment) {
    const std::string command = "env " + environment + " '" FRAGTALLY_PROGRAM "' " + arguments +
                                " >/dev/null 2>&1 </dev/null & echo $!";
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return -1;
    int pid = -1;
    if (std::fscanf(pipe, "%d", &pid) != 1) pid = -1;
    ::pclose(pipe);
    return pid;
}

const std::string NoDisplay = "-u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM";

TEST(FragtallyProgram, LoadsNoWindowLibrary) {
    // The dynamic loader lists what the program loads, and runs nothing.
    Ran run = Fragtally("", "LD_TRACE_LOADED_OBJECTS=1");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("libc.so"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("libQt"), std::string::npos) << run.output;
}

TEST(FragtallyProgram, VersionUsageAndWrongArguments) {
    testsupport::TempDir data;
    const std::string inData = "-C '" + data.path().string() + "' ";
    Ran version = Fragtally("--version", NoDisplay);
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.output, "fragtally " FRAGTALLY_VERSION "\n");
    for (const char* wrong : {"-x", "--bogus", "-platform offscreen", "bogus"}) {
        Ran run = Fragtally(wrong, inData + NoDisplay);
        EXPECT_EQ(run.status, 2) << wrong;
        EXPECT_NE(run.output.find("\n\nUsage: fragtally"), std::string::npos) << run.output;
    }
    EXPECT_EQ(Fragtally("games", inData + NoDisplay).output, "0\n");
}

TEST(FragtallyProgram, TheWindowWithoutADisplayIsAWrongArgument) {
    testsupport::TempDir data;
    Ran run = Fragtally("", "-C '" + data.path().string() + "' " + NoDisplay);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.output.rfind("fragtally: the window needs a display", 0), 0u) << run.output;
    EXPECT_TRUE(std::filesystem::is_empty(data.path()));
}

TEST(FragtallyProgram, TheWindowGetsTheDataFolderOptions) {
    const std::filesystem::path window =
        std::filesystem::path(FRAGTALLY_PROGRAM).parent_path() / "fragtally-window";
    if (!std::filesystem::exists(window)) GTEST_SKIP() << "built without the window";
    testsupport::TempDir data, work, home;
    const std::string environment = "-C '" + work.path().string() + "' HOME='" +
                                    home.path().string() + "' XDG_CONFIG_HOME='" +
                                    home.path().string() + "' QT_QPA_PLATFORM=offscreen";

    // The window opens on the folder named: its first look there makes the data files.
    const pid_t pid = StartFragtally("--data '" + data.path().string() + "'", environment);
    ASSERT_GT(pid, 0);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!std::filesystem::exists(data / "games.dat") &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ::kill(pid, SIGKILL);
    EXPECT_TRUE(std::filesystem::exists(data / "games.dat"));
    EXPECT_TRUE(std::filesystem::is_empty(work.path()));

    // Anything else is a wrong argument of the window too.
    Ran run = RunProgram(window.string(), "bogus", environment);
    EXPECT_EQ(run.status, 2);
    // (after whatever Qt says of the environment)
    EXPECT_NE(run.output.find("fragtally-window: unknown argument 'bogus'\n\nUsage: "
                              "fragtally-window [--data DIR | --user-data]"),
              std::string::npos)
        << run.output;
}

} // namespace

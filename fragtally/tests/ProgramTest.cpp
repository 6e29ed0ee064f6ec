// SPDX-License-Identifier: GPL-3.0-or-later
// The fragtally program itself, run as a player runs it from a shell.

#include "platform/testsupport/TestSupport.h"

#include <array>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>

namespace {

struct Ran {
    int status = -1;
    std::string output; // standard output and error together
};

// Runs the program with `arguments` (shell words) and the environment changes in `environment`.
Ran Fragtally(const std::string& arguments, const std::string& environment = {}) {
    const std::string command =
        "env " + environment + " '" FRAGTALLY_PROGRAM "' " + arguments + " 2>&1 </dev/null";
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

} // namespace

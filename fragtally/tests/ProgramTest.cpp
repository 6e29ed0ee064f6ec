// The fragtally program itself, run as a player runs it from a shell.

#include "platform/Paths.h"
#include "platform/testsupport/TestSupport.h"

#include <gtest/gtest.h>
#include <string>

namespace {

using Environment = std::vector<std::pair<std::string, std::optional<std::string>>>;

struct Ran {
    int status = -1;
    std::string output; // standard output and error together, lines ended by \n
};

// Runs the program with `arguments` in `folder` (the test's own when empty), its environment
// changed by `environment`.
Ran Fragtally(const std::vector<std::string>& arguments, const std::filesystem::path& folder = {},
              const Environment& environment = {}) {
    testsupport::ChildProcess child(FRAGTALLY_PROGRAM, arguments, {folder, environment});
    Ran run;
    run.status = child.Wait().value_or(-1);
    run.output = child.Output();
    std::erase(run.output, '\r'); // a Windows console's line ends
    return run;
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

TEST(FragtallyProgram, TheWindowWithoutADisplayIsAWrongArgument) {
    SKIP_WITHOUT_POSIX("a system that may have no display (Windows always has its desktop)");
    testsupport::TempDir data;
    Ran run = Fragtally({}, data.path(), NoDisplay);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.output.rfind("fragtally: the window needs a display", 0), 0u) << run.output;
    EXPECT_TRUE(std::filesystem::is_empty(data.path()));
}

} // namespace

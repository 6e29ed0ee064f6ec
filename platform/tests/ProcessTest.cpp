// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Process.h"

#include "platform/Paths.h"
#include "platform/testsupport/TestSupport.h"

#include <gtest/gtest.h>

namespace {

using testsupport::ChildProcess;
using testsupport::HelperProgram;

// What the helper printed, one line per entry, whatever line ends the system writes.
std::string Lines(std::string output) {
    // Standard output in text mode on Windows ends lines with a carriage return and a line feed.
    // Dropping the carriage returns lets one expected text serve all systems.
    std::erase(output, '\r');
    return output;
}

TEST(ProgramArguments, ComeAsTheSuitesTextWhateverTheSystemHoldsThemAs) {
    // Spaces, quotes, a closing backslash, non-ASCII text and an empty argument are what gets lost
    // or split when arguments are joined into one command line and taken apart again.
    const std::vector<std::string> words{"plain",         "two words",   "\"quoted\"",
                                         "back\\slash\\", "caf\xC3\xA9", ""};
    // The first argument picks the helper's command and is not echoed, so the expected text is
    // built from the words alone.
    std::vector<std::string> args{"echo"};
    args.insert(args.end(), words.begin(), words.end());
    ChildProcess echo(HelperProgram(), args);
    ASSERT_EQ(echo.Wait(), 0) << echo.Output();
    std::string expected;
    for (const std::string& word : words)
        expected += word + "\n";
    EXPECT_EQ(Lines(echo.Output()), expected);
}

TEST(EnvironmentVariable, ReadsTheSuitesTextOrNothing) {
    testsupport::ScopedEnv set("SUITE_TEST_VARIABLE", "caf\xC3\xA9");
    EXPECT_EQ(platform::EnvironmentVariable("SUITE_TEST_VARIABLE"), "caf\xC3\xA9");
    testsupport::ScopedEnv unset("SUITE_TEST_VARIABLE", std::nullopt);
    EXPECT_EQ(platform::EnvironmentVariable("SUITE_TEST_VARIABLE"), std::nullopt);
}

TEST(UsableCores, FollowsTheCoresTheProgramIsBoundTo) {
    EXPECT_GE(platform::UsableCores(), 1u);
    testsupport::ScopedOneCore one;
    EXPECT_EQ(platform::UsableCores(), 1u);
}

TEST(HasDisplay, ADisplayOrAPlatformForQt) {
    SKIP_WITHOUT_POSIX("a display named by the environment (Windows always has its desktop)");
    // Both variables are cleared first, as a test run on a desktop would inherit them.
    testsupport::ScopedEnv display("DISPLAY", std::nullopt);
    testsupport::ScopedEnv wayland("WAYLAND_DISPLAY", std::nullopt);
    {
        testsupport::ScopedEnv qt("QT_QPA_PLATFORM", std::nullopt);
        EXPECT_FALSE(platform::HasDisplay());
        // Lasts only to the end of this block, so the offscreen check below runs without a display
        // again.
        testsupport::ScopedEnv x("DISPLAY", ":0");
        EXPECT_TRUE(platform::HasDisplay());
    }
    testsupport::ScopedEnv offscreen("QT_QPA_PLATFORM", "offscreen");
    EXPECT_TRUE(platform::HasDisplay());
}

TEST(ReplaceProgram, HandsTheProcessOverOrSaysWhyNot) {
    // The helper hands its place to a second helper, whose exit status is then the first one's.
    ChildProcess replaced(HelperProgram(),
                          {"replace", platform::TextOf(HelperProgram()), "exit", "7"});
    EXPECT_EQ(replaced.Wait(), 7) << replaced.Output();
    // On success the call would replace the test program itself, so only a failing one can be
    // checked directly.
    EXPECT_EQ(platform::ReplaceProgram("/nonexistent/program", {}),
              std::errc::no_such_file_or_directory);
}

} // namespace

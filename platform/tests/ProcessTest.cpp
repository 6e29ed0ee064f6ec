// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Process.h"

#include "platform/testsupport/TestSupport.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Runs `child` in a forked process; its exit status.
template <class Child> int InChild(const Child& child) {
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(child());
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(UsableCores, FollowsTheCoresTheProgramIsBoundTo) {
    EXPECT_GE(platform::UsableCores(), 1u);
    EXPECT_EQ(InChild([] {
                  cpu_set_t one;
                  CPU_ZERO(&one);
                  CPU_SET(0, &one);
                  if (::sched_setaffinity(0, sizeof one, &one) != 0) return 99;
                  return static_cast<int>(platform::UsableCores());
              }),
              1);
}

TEST(HasDisplay, ADisplayOrAPlatformForQt) {
    testsupport::ScopedEnv display("DISPLAY", std::nullopt);
    testsupport::ScopedEnv wayland("WAYLAND_DISPLAY", std::nullopt);
    {
        testsupport::ScopedEnv qt("QT_QPA_PLATFORM", std::nullopt);
        EXPECT_FALSE(platform::HasDisplay());
        testsupport::ScopedEnv x("DISPLAY", ":0");
        EXPECT_TRUE(platform::HasDisplay());
    }
    testsupport::ScopedEnv offscreen("QT_QPA_PLATFORM", "offscreen");
    EXPECT_TRUE(platform::HasDisplay());
}

TEST(ReplaceProgram, HandsTheProcessOverOrSaysWhyNot) {
    EXPECT_EQ(InChild([] {
                  (void)platform::ReplaceProgram("/bin/sh", {"-c", "exit 7"});
                  return 99;
              }),
              7);
    EXPECT_EQ(platform::ReplaceProgram("/nonexistent/program", {}),
              std::errc::no_such_file_or_directory);
}

} // namespace

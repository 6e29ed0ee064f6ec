// SPDX-License-Identifier: GPL-3.0-or-later
#include "fragtally/core/DataFolder.h"

#include "platform/testsupport/TestSupport.h"

#include <gtest/gtest.h>

namespace fragtally {
namespace {

namespace fs = std::filesystem;
using Where = DataOptions::Where;
using testsupport::IsolatedHome;
using testsupport::ScopedEnv;
using testsupport::TempDir;

// Checks how a command line chooses the folder that holds the data, and what happens when that
// folder cannot be opened. TakeDataOptions strips the folder options from the arguments and yields
// a choice, a named path, the remaining words and an error text that is empty on success.
// OpenDataFolder turns that choice and the working folder into a path or an error. The first two
// tests look at the parsing alone; the last feeds parsed options into the opening, with a
// temporary home and working folder so that the real ones stay untouched.
TEST(DataOptions, TakenWhereverTheyStandBeforeTheEndOfOptions) {
    struct Case {
        std::vector<std::string> args;
        Where where;
        std::string named;
        std::vector<std::string> rest;
    };
    // Both spellings of the named option vanish from rest together with their value, while words
    // such as --format csv pass through in their old order.
    const std::vector<Case> cases{
        {{}, Where::Working, "", {}},
        {{"games"}, Where::Working, "", {"games"}},
        {{"--data", "d", "games"}, Where::Named, "d", {"games"}},
        {{"game", "2", "--data=d", "--format", "csv"},
         Where::Named,
         "d",
         {"game", "2", "--format", "csv"}},
        {{"--user-data"}, Where::User, "", {}},
        {{"totals", "--user-data", "A"}, Where::User, "", {"totals", "A"}},
        // After "--" a word is a word: a player may be called --data.
        {{"totals", "--", "--data", "x"}, Where::Working, "", {"totals", "--", "--data", "x"}},
    };
    for (const Case& c : cases) {
        DataOptions options = TakeDataOptions(c.args);
        EXPECT_EQ(options.error, "") << ::testing::PrintToString(c.args);
        EXPECT_EQ(options.where, c.where) << ::testing::PrintToString(c.args);
        EXPECT_EQ(options.named, fs::path(c.named)) << ::testing::PrintToString(c.args);
        EXPECT_EQ(options.rest, c.rest) << ::testing::PrintToString(c.args);
    }
}

// A wrong line yields an error text instead of letting the last option win: the value is absent or
// empty, or a second folder option follows, even the same one again.
TEST(DataOptions, WrongOnesAreTold) {
    const std::vector<std::vector<std::string>> wrong{
        {"--data"},
        {"games", "--data"},
        {"--data="},
        {"--data", ""},
        {"--data", "a", "--data", "b"},
        {"--data", "a", "--user-data"},
        {"--user-data", "--user-data"},
    };
    for (const auto& args : wrong)
        EXPECT_NE(TakeDataOptions(args).error, "") << ::testing::PrintToString(args);
}

TEST(DataFolder, TheWorkingFolderANamedOneOrTheUsersOwn) {
    SKIP_WITHOUT_POSIX("the XDG base directories");
    IsolatedHome home;
    TempDir work;
    fs::create_directory(work / "sub");
    testsupport::WriteFile(work / "file", "x");

    DataOptions options;
    EXPECT_EQ(*OpenDataFolder(options, work.path()), work.path());
    // A relative name is resolved against the folder passed in, not the process's current one; an
    // absolute name is taken as it is, so both calls give work/sub.
    options = TakeDataOptions({"--data", "sub"});
    EXPECT_EQ(*OpenDataFolder(options, work.path()), work / "sub");
    options = TakeDataOptions({"--data", (work / "sub").string()});
    EXPECT_EQ(*OpenDataFolder(options, work.path()), work / "sub");

    // A mistyped folder makes no new one.
    options = TakeDataOptions({"--data", "missing"});
    auto missing = OpenDataFolder(options, work.path());
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error(),
              "Cannot open folder " + (work / "missing").string() + ": No such file or directory");
    EXPECT_FALSE(fs::exists(work / "missing"));
    options = TakeDataOptions({"--data", "file"});
    auto file = OpenDataFolder(options, work.path());
    ASSERT_FALSE(file);
    EXPECT_EQ(file.error(), "Cannot open folder " + (work / "file").string() + ": Not a directory");

    // The user's data folder is made when it is missing, its parents too.
    options = TakeDataOptions({"--user-data"});
    const fs::path xdg = home.home() / "elsewhere" / "share";
    {
        // ScopedEnv holds the value until the block closes, so each case below starts from the
        // environment of the test, not from the case before.
        ScopedEnv data("XDG_DATA_HOME", xdg.string());
        EXPECT_EQ(*OpenDataFolder(options, work.path()), xdg / "fragtally");
        EXPECT_TRUE(fs::is_directory(xdg / "fragtally"));
    }
    {
        ScopedEnv data("XDG_DATA_HOME", std::nullopt);
        EXPECT_EQ(*OpenDataFolder(options, work.path()),
                  home.home() / ".local" / "share" / "fragtally");
    }
    {
        // A relative XDG_DATA_HOME counts for nothing.
        ScopedEnv data("XDG_DATA_HOME", "relative");
        EXPECT_EQ(*OpenDataFolder(options, work.path()),
                  home.home() / ".local" / "share" / "fragtally");
    }
    {
        // Nowhere to put it: told, and nothing made in the working folder.
        ScopedEnv data("XDG_DATA_HOME", std::nullopt);
        ScopedEnv noHome("HOME", std::nullopt);
        auto none = OpenDataFolder(options, work.path());
        ASSERT_FALSE(none);
        EXPECT_NE(none.error().find("no user data folder"), std::string::npos) << none.error();
    }
    // A file where the folder is to be made.
    {
        // The base folder can be used this time, but its last part is taken by a regular file; the
        // error must name that full path so that the user can find what is in the way.
        ScopedEnv data("XDG_DATA_HOME", work.path().string());
        testsupport::WriteFile(work / "fragtally", "x");
        auto blocked = OpenDataFolder(options, work.path());
        ASSERT_FALSE(blocked);
        EXPECT_NE(blocked.error().find(work.path().string() + "/fragtally"), std::string::npos)
            << blocked.error();
    }
}

} // namespace
} // namespace fragtally

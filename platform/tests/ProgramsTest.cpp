// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Programs.h"

#include "platform/Paths.h"
#include "platform/testsupport/TestSupport.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;
using platform::FindProgram;
using testsupport::TempDir;

namespace {

// Adds the owner's execute bit to the permissions the file already has. No test runs the program,
// so the one line of content is only there to fill it.
void MakeProgram(const fs::path& path) {
    testsupport::WriteFile(path, "#!/bin/sh\n");
    fs::permissions(path, fs::perms::owner_exec, fs::perm_options::add);
}

} // namespace

TEST(FindProgram, APathMustNameAProgramFile) {
    SKIP_WITHOUT_POSIX("execute permission, and symbolic links");
    TempDir dir;
    MakeProgram(dir / "quake3");
    testsupport::WriteFile(dir / "readme.txt", "text");
    fs::create_symlink(dir / "quake3", dir / "link");
    EXPECT_EQ(FindProgram((dir / "quake3").string()), dir / "quake3");
    // The link's own path comes back, not that of the quake3 file it points to.
    EXPECT_EQ(FindProgram((dir / "link").string()), dir / "link");
    EXPECT_EQ(FindProgram((dir / "readme.txt").string()), std::nullopt); // not executable
    EXPECT_EQ(FindProgram(dir.path().string()), std::nullopt);           // a folder
    EXPECT_EQ(FindProgram((dir / "missing").string()), std::nullopt);
    EXPECT_EQ(FindProgram(""), std::nullopt);

    // Declared after dir and so destroyed before it. With this current folder a relative path is
    // found and returned as it was given, not made absolute.
    testsupport::ScopedCurrentDir here(dir.path());
    EXPECT_EQ(FindProgram("./quake3"), fs::path("./quake3"));
}

TEST(FindProgram, ABareNameIsLookedUpInPathInItsOrder) {
    TempDir first, second, here;
    MakeProgram(second / "ioquake3");
    // A program named engine stands in both folders, so only the order of PATH decides which is
    // found, while ioquake3 in the second alone shows that the search goes on past the first.
    MakeProgram(first / "engine");
    MakeProgram(second / "engine");
    MakeProgram(here / "local");
    testsupport::ScopedCurrentDir current(here.path());
    {
        testsupport::ScopedEnv path("PATH", first.path().string() + platform::ListSeparator +
                                                second.path().string());
        EXPECT_EQ(FindProgram("ioquake3"), second / "ioquake3");
        EXPECT_EQ(FindProgram("engine"), first / "engine");
        EXPECT_EQ(FindProgram("local"), std::nullopt); // the current folder only when PATH says so
    }
    // The doubled separator leaves an empty entry in PATH, and an empty entry means the current
    // folder, hence the result ./local.
    testsupport::ScopedEnv path("PATH", first.path().string() + platform::ListSeparator +
                                            platform::ListSeparator);
    EXPECT_EQ(FindProgram("local"), fs::path("./local"));
}

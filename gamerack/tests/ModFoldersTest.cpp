// SPDX-License-Identifier: GPL-3.0-or-later
#include "gamerack/core/ModFolders.h"

#include "platform/testsupport/TestSupport.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;
using testsupport::WriteFile;

TEST(GamerackModFolders, TheFoldersBesideBaseq3ThatHoldPackages) {
    testsupport::TempDir game;
    for (const char* folder : {"baseq3", "missionpack", "Action", "docs", "text", "deep/sub"})
        fs::create_directories(game / folder);
    WriteFile(game / "quake3", "");
    WriteFile(game / "baseq3" / "pak0.pk3", "");
    WriteFile(game / "missionpack" / "pak0.PK3", "");
    WriteFile(game / "Action" / "action.pk3", "");
    WriteFile(game / "text" / "readme.txt", "");
    WriteFile(game / "deep" / "sub" / "deeper.pk3", "");  // not in the folder itself
    fs::create_directories(game / "fake" / "folder.pk3"); // a folder, not a package
    WriteFile(game / "loose.pk3", "");

    EXPECT_EQ(gamerack::ModFolders((game / "quake3").string()),
              (std::vector<std::string>{"Action", "missionpack"}));
    EXPECT_TRUE(gamerack::ModFolders((game / "missing" / "quake3").string()).empty());
    EXPECT_TRUE(gamerack::ModFolders("").empty());
}

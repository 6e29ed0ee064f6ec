// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Folders.h"
#include "platform/testsupport/TestSupport.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;

// Checks how a program's data folder follows from the program's path: the program's own folder in
// a plain tree, or its folder under share/q3suite once that stands beside bin. The decision rests
// on folders alone, as no program file is ever created here.
TEST(DataFolder, IsBesideTheProgramOutsideAnInstalledTree) {
    testsupport::TempDir tree;
    fs::create_directories(tree / "coatsmith/ui");
    EXPECT_FALSE(platform::IsInstalled(tree / "coatsmith/ui/coatsmith"));
    EXPECT_EQ(platform::DataFolderOf(tree / "coatsmith/ui/coatsmith"), tree / "coatsmith/ui");
    // A bin folder alone, without the suite's share folder beside it, is no installation.
    fs::create_directories(tree / "bin");
    fs::create_directories(tree / "share/other");
    EXPECT_FALSE(platform::IsInstalled(tree / "bin/coatsmith"));
    EXPECT_FALSE(platform::IsInstalled(""));
}

TEST(DataFolder, IsInTheSharedFolderOfAnInstalledTreeWhereverItIsMoved) {
    testsupport::TempDir root;
    fs::create_directories(root / "usr/bin");
    fs::create_directories(root / "usr/share/q3suite/coatsmith");
    EXPECT_TRUE(platform::IsInstalled(root / "usr/bin/coatsmith"));
    EXPECT_EQ(platform::DataFolderOf(root / "usr/bin/coatsmith"),
              root / "usr/share/q3suite/coatsmith");

    fs::rename(root / "usr", root / "moved");
    // The old path has no share/q3suite beside it any more. The new one resolves even for
    // tcspatch, whose own data folder was not created.
    EXPECT_FALSE(platform::IsInstalled(root / "usr/bin/coatsmith"));
    EXPECT_EQ(platform::DataFolderOf(root / "moved/bin/tcspatch"),
              root / "moved/share/q3suite/tcspatch");
}

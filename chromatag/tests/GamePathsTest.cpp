// SPDX-License-Identifier: GPL-3.0-or-later
#include "chromatag/core/GamePaths.h"

#include "platform/testsupport/TestSupport.h"

#include <gtest/gtest.h>

using namespace chromatag;
using testsupport::Native;
namespace fs = std::filesystem;

// Resolves the names of game files against what is on disk without regard to letter case, and
// returns the spelling found there. A part that does not exist keeps the spelling the caller gave.
// The folder is used as a plain prefix, so it must end in a separator unless it is empty.
TEST(GamePath, FindsTheGamesFilesWhateverTheirCase) {
    testsupport::TempDir dir;
    fs::create_directories(dir / "Quake3" / "BaseQ3" / "MAPS");
    testsupport::WriteFile(dir / "Quake3" / "BaseQ3" / "Q3Config.cfg", "x");
    const std::string folder = (dir / "Quake3").string() + Native("/");

    EXPECT_EQ(GamePath(folder, {"baseq3", "q3config.cfg"}), folder + Native("BaseQ3/Q3Config.cfg"));
    // A new file takes the program's spelling inside the folder that exists.
    EXPECT_EQ(GamePath(folder, {"baseq3", "Q3Config.old"}), folder + Native("BaseQ3/Q3Config.old"));
    // The last argument asks for a folder, which adds the closing separator.
    EXPECT_EQ(GamePath(folder, {"baseq3", "maps"}, true), folder + Native("BaseQ3/MAPS/"));
    EXPECT_EQ(BaseFolderPath(folder), folder + Native("BaseQ3/"));
    EXPECT_EQ(ExecutablePath(folder), folder + "quake3.exe");
}

TEST(GamePath, AnEmptyFolderIsTheCurrentFolder) {
    testsupport::TempDir dir;
    testsupport::ScopedCurrentDir here(dir.path());
    // Nothing exists yet, so the default spelling comes back. The same call after BASEQ3 is
    // created gives the new spelling, so the disk is looked at again.
    EXPECT_EQ(BaseFolderPath(""), Native("baseq3/"));
    fs::create_directories(dir / "BASEQ3");
    EXPECT_EQ(BaseFolderPath(""), Native("BASEQ3/"));
    EXPECT_EQ(ExecutablePath(""), "quake3.exe");
}

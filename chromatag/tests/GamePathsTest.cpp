#include "chromatag/core/GamePaths.h"

#include "platform/testsupport/TestSupport.h"

#include <gtest/gtest.h>

using namespace chromatag;
namespace fs = std::filesystem;

TEST(GamePath, FindsTheGamesFilesWhateverTheirCase) {
    testsupport::TempDir dir;
    fs::create_directories(dir / "Quake3" / "BaseQ3" / "MAPS");
    testsupport::WriteFile(dir / "Quake3" / "BaseQ3" / "q3config.cfg", "x");
    const std::string folder = (dir / "Quake3").string() + "/";

    EXPECT_EQ(GamePath(folder, Q3ConfigPath), folder + "BaseQ3/q3config.cfg");
    // A new file takes the program's spelling inside the folder that exists.
    EXPECT_EQ(GamePath(folder, Q3ConfigBackupPath), folder + "BaseQ3/Q3Config.old");
    EXPECT_EQ(GamePath(folder, MapsPath), folder + "BaseQ3/MAPS/");
    EXPECT_EQ(GamePath(folder, ScriptsPath), folder + "BaseQ3/");
    EXPECT_EQ(GamePath(folder, ExecutablePath), folder + "quake3.exe");
}

TEST(GamePath, AnEmptyFolderIsTheCurrentFolder) {
    testsupport::TempDir dir;
    testsupport::ScopedCurrentDir here(dir.path());
    EXPECT_EQ(GamePath("", Q3ConfigPath), "baseq3/Q3Config.cfg");
    fs::create_directories(dir / "BASEQ3");
    EXPECT_EQ(GamePath("", Q3ConfigPath), "BASEQ3/Q3Config.cfg");
    EXPECT_EQ(GamePath("", ExecutablePath), "quake3.exe");
}

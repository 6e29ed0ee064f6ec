// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Paths.h"

#include "platform/testsupport/TestSupport.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;
using platform::FindPathIgnoringCase;
using platform::JoinPath;
using testsupport::TempDir;
using testsupport::WriteFile;

TEST(JoinPath, UsesTheFolderUnchanged) {
    EXPECT_EQ(JoinPath("/games/q3", "qconsole.log"), "/games/q3/qconsole.log");
    EXPECT_EQ(JoinPath("/", "qconsole.log"), "//qconsole.log"); // a root folder doubles it
    EXPECT_EQ(JoinPath("", "qconsole.log"), "qconsole.log");
    EXPECT_EQ(platform::JoinPaths({"baseq3", "models", "players"}), "baseq3/models/players");
    EXPECT_EQ(platform::NativeSeparators("baseq3\\maps\\"), "baseq3/maps/");
}

TEST(FindPathIgnoringCase, FindsEachComponentWhateverItsCase) {
    TempDir dir;
    fs::create_directories(dir / "BaseQ3");
    WriteFile(dir / "BaseQ3" / "q3config.cfg", "x");

    EXPECT_EQ(FindPathIgnoringCase(dir / "baseq3" / "Q3Config.cfg"),
              dir / "BaseQ3" / "q3config.cfg");
    // An exact spelling is taken as it is.
    EXPECT_EQ(FindPathIgnoringCase(dir / "BaseQ3" / "q3config.cfg"),
              dir / "BaseQ3" / "q3config.cfg");
}

TEST(FindPathIgnoringCase, ANewFileKeepsTheProgramsSpellingInsideTheRealFolder) {
    TempDir dir;
    fs::create_directories(dir / "BASEQ3");
    EXPECT_EQ(FindPathIgnoringCase(dir / "baseq3" / "Q3Config.old"),
              dir / "BASEQ3" / "Q3Config.old");
    EXPECT_EQ(FindPathIgnoringCase(dir / "none" / "File.txt"), dir / "none" / "File.txt");
}

TEST(FindPathIgnoringCase, WorksOnRelativePaths) {
    TempDir dir;
    testsupport::ScopedCurrentDir here(dir.path());
    fs::create_directories("Demoq3");
    WriteFile("Demoq3/Q3CONFIG.CFG", "x");
    EXPECT_EQ(FindPathIgnoringCase("demoq3/q3config.cfg"), fs::path("Demoq3/Q3CONFIG.CFG"));
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Paths.h"

#include "platform/testsupport/TestSupport.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;
using platform::FindPathIgnoringCase;
using platform::JoinPath;
using testsupport::TempDir;
using testsupport::WriteFile;

// Checks path handling between the suite's text and the real file system: joining names, turning
// text into paths and back, and finding files whose spelling differs only in letter case. The
// lookup tests build small trees in temporary folders and compare the returned spelling with the
// one on disk.
TEST(JoinPath, UsesTheFolderUnchanged) {
    const std::string sep(1, platform::Separator);
    EXPECT_EQ(JoinPath("/games/q3", "qconsole.log"), "/games/q3" + sep + "qconsole.log");
    EXPECT_EQ(JoinPath("/", "qconsole.log"), "/" + sep + "qconsole.log"); // a root doubles it
    // An empty folder adds no separator, as one would turn a relative name into a path from the
    // root.
    EXPECT_EQ(JoinPath("", "qconsole.log"), "qconsole.log");
    EXPECT_EQ(platform::JoinPaths({"baseq3", "models", "players"}),
              "baseq3" + sep + "models" + sep + "players");
    EXPECT_EQ(platform::NativeSeparators("baseq3\\maps\\"), "baseq3" + sep + "maps" + sep);
}

TEST(PathFromText, TakesTheSuitesTextAndGivesItBack) {
    testsupport::TempDir dir;
    // The literal is split because a hex escape takes in all hex digits that follow it: the "e"
    // after \xA9 would become part of it.
    const std::string name = "Donn\xC3\xA9"
                             "es \xE2\x82\xAC";
    const fs::path path = dir.path() / platform::PathFromText(name);
    WriteFile(path, "x");
    EXPECT_EQ(platform::TextOf(path.filename()), name);
    bool listed = false;
    // Listing the folder gets the name back from the system, so this covers more than undoing the
    // conversion in memory.
    for (const fs::directory_entry& entry : fs::directory_iterator(dir.path()))
        listed = listed || platform::TextOf(entry.path().filename()) == name;
    EXPECT_TRUE(listed);
    // Bytes that are no UTF-8 name a file too, and on POSIX exactly those bytes.
    EXPECT_FALSE(platform::PathFromText("caf\xE9").empty());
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
    // No folder matches "none", so the path comes back exactly as it was given.
    EXPECT_EQ(FindPathIgnoringCase(dir / "none" / "File.txt"), dir / "none" / "File.txt");
}

TEST(FindPathIgnoringCase, WorksOnRelativePaths) {
    TempDir dir;
    testsupport::ScopedCurrentDir here(dir.path());
    fs::create_directories("Demoq3");
    WriteFile("Demoq3/Q3CONFIG.CFG", "x");
    // The result stays relative and is not turned into a full path.
    EXPECT_EQ(FindPathIgnoringCase("demoq3/q3config.cfg"), fs::path("Demoq3/Q3CONFIG.CFG"));
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "chromatag/core/ProgramFolder.h"

#include "platform/Paths.h"
#include "platform/testsupport/TestSupport.h"

#include <gtest/gtest.h>

using namespace chromatag;
namespace fs = std::filesystem;

// Works out the folder the program runs from and the folder its own files go to. ProgramFolderOf
// cuts a program path down to its folder with a closing separator, and FilesFolderFor turns such a
// folder into the place for files. That is the program's own folder if it is writable and the
// program is not installed, otherwise the user's configuration folder.
TEST(ProgramFolder, EndsInASeparatorAndKeepsItsLetterCase) {
    // Where letter case does not tell files apart (Windows), in lower case.
    const std::string sep(1, platform::Separator);
    EXPECT_EQ(ProgramFolderOf("/Games/Chromatag/chromatag"),
              (platform::FileNamesIgnoreCase ? "/games/chromatag" : "/Games/Chromatag") + sep);
    // The root ends in a separator already, where it is the system's.
    EXPECT_EQ(ProgramFolderOf("/chromatag"), platform::Separator == '/' ? "/" : "/" + sep);
    // An empty path stays empty; adding a separator would turn it into the root folder.
    EXPECT_EQ(ProgramFolderOf(""), "");
    const std::string real = ProgramFolder();
    ASSERT_FALSE(real.empty());
    EXPECT_EQ(real.back(), platform::Separator);
    EXPECT_TRUE(fs::is_directory(real));
}

TEST(FilesFolder, IsBesideAWritableProgram) {
    testsupport::IsolatedHome home;
    testsupport::TempDir program;
    const std::string folder = program.path().string() + "/";
    EXPECT_EQ(FilesFolderFor(folder, false), fs::path(folder));
    // The user's configuration folder must not be created as a side effect when it is not used.
    EXPECT_FALSE(fs::exists(home.configHome() / "chromatag"));
}

TEST(FilesFolder, IsTheUsersConfigFolderForAProgramThatCannotWriteItsOwn) {
    SKIP_WITHOUT_POSIX("a folder that refuses writes");
    testsupport::IsolatedHome home;
    testsupport::TempDir program;
    testsupport::MakeReadOnly(program.path());
    EXPECT_EQ(FilesFolderFor(program.path().string() + "/", false),
              home.configHome() / "chromatag");
    // The call creates the folder as well as naming it, so a caller can write there at once.
    EXPECT_TRUE(fs::is_directory(home.configHome() / "chromatag"));

    // Without the variable, the folder falls back to .config in the home folder. The change is
    // scoped, so it ends with this test.
    testsupport::ScopedEnv unset("XDG_CONFIG_HOME", std::nullopt);
    EXPECT_EQ(FilesFolderFor(program.path().string() + "/", false),
              home.home() / ".config" / "chromatag");
}

TEST(FilesFolder, IsTheUsersConfigFolderForAnInstalledProgramEvenWhereItCouldWrite) {
    testsupport::IsolatedHome home;
    testsupport::TempDir prefix;
    fs::create_directories(prefix / "bin");
    // The second argument marks an installed program and decides before writability is considered.
    EXPECT_EQ(FilesFolderFor((prefix / "bin/").string(), true), home.configHome() / "chromatag");
    // Nothing may be left behind in the program's folder, not even a file written to try it out.
    EXPECT_TRUE(fs::is_empty(prefix / "bin"));
}

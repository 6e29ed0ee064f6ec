// SPDX-License-Identifier: GPL-3.0-or-later
// The package tool run on real files: the archive is read back with libzip, names and bytes, and by
// the engine.

#include "tools/wzzip/Wzzip.h"

#include "platform/ZipReader.h"
#include "platform/testsupport/Engine.h"
#include "platform/testsupport/TestSupport.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <zip.h>

namespace fs = std::filesystem;
using testsupport::ReadFile;
using testsupport::WriteFile;

namespace {

// Drives the zip tool and judges it by its exit codes, its two output streams and the archives it
// leaves on disk. GoogleTest builds a new fixture object for each test, so each starts with its
// own folder and the same four small files. Within a test, later steps may build on the archives
// and lists of earlier ones, so their order matters. Apart from the last test, which starts the
// built program as a child process, the tool runs inside the test process.
const std::string Binary = std::string("\x00\x01\xFF\r\n", 5) + std::string(3000, 'z');

class WzzipTool : public ::testing::Test {
protected:
    // Tests count on exactly this tree: taking "models" whole must give 4 entries, and "*.skin"
    // below it must give 1. A file added here changes those numbers.
    void SetUp() override {
        fs::create_directories(dir / "models/players/sarge");
        WriteFile(dir / "models/players/sarge/head_red.skin",
                  "h_head,models/players/sarge/a.tga\r\n");
        // The extension is in upper case so that "*.tga" has to match without regard to case.
        // Binary is built with an explicit length of 5 because its first byte is NUL, where a
        // plain C string would end.
        WriteFile(dir / "models/players/sarge/icon_red.TGA", Binary);
        WriteFile(dir / "models/players/sarge/icon_red.jpg", "jpg");
        WriteFile(dir / "models/players/sarge/icon_blue.tga", "blue");
    }

    // Both streams are emptied first, so `out` and `err` hold the text of the latest run alone and
    // can be compared whole.
    int Run(std::vector<std::string> args) {
        out.str({});
        err.str({});
        return wzzip::Run(args, dir.path(), out, err);
    }

    // Keyed by stored name, so the size of the result counts different names, and entries of the
    // same name would fall together into one.
    std::map<std::string, std::string> Entries(const std::string& archive) {
        platform::Result<std::vector<platform::ZipEntry>> read =
            platform::ReadZipEntries(dir / archive, 1 << 20);
        // EXPECT, as GoogleTest's ASSERT macros cannot be used in a function that returns a value.
        // After a failed read the test goes on with an empty map.
        EXPECT_TRUE(read.ok()) << (read.ok() ? "" : read.error());
        std::map<std::string, std::string> entries;
        if (read)
            for (platform::ZipEntry& entry : *read)
                entries[entry.name] = entry.bytes;
        return entries;
    }

    testsupport::TempDir dir;
    std::ostringstream out, err;
};

TEST_F(WzzipTool, StoresTheListedFilesUnderTheirPathsWithDeflate) {
    // Backslashes, a pattern, blank lines, CR LF and a last line without its end, as lists come.
    WriteFile(dir / "filelist.txt", "models\\players\\sarge\\head_red.skin\r\n\r\n"
                                    "  models\\players\\sarge\\icon_red.*");
    // "-rP" is one argument with two flags. The blank line of the list is dropped and the indent
    // of the last line trimmed; "icon_red.*" then takes both the .TGA and the .jpg.
    ASSERT_EQ(Run({"-rP", "skin_red.PK3", "@filelist.txt"}), wzzip::ExitDone) << err.str();
    EXPECT_EQ(err.str(), "");
    const std::map<std::string, std::string> expected{
        {"models/players/sarge/head_red.skin", "h_head,models/players/sarge/a.tga\r\n"},
        {"models/players/sarge/icon_red.TGA", Binary},
        {"models/players/sarge/icon_red.jpg", "jpg"}};
    EXPECT_EQ(Entries("skin_red.PK3"), expected);

    int code = 0;
    // Entries() gives names and bytes only, so the compression method and sizes are asked of
    // libzip directly.
    zip_t* zip = zip_open((dir / "skin_red.PK3").string().c_str(), ZIP_RDONLY, &code);
    ASSERT_NE(zip, nullptr);
    zip_stat_t stat;
    ASSERT_EQ(zip_stat(zip, "models/players/sarge/icon_red.TGA", 0, &stat), 0);
    EXPECT_EQ(stat.comp_method, ZIP_CM_DEFLATE);
    // Holds because Binary is 3005 bytes of which 3000 are the same letter; a file of a few bytes
    // might not shrink under Deflate.
    EXPECT_LT(stat.comp_size, stat.size);
    zip_discard(zip);
}

TEST_F(WzzipTool, UpdatesAnArchiveAndFindsNamesWhateverTheirCase) {
    WriteFile(dir / "list.txt", "models/players/sarge/icon_blue.tga\r\n");
    ASSERT_EQ(Run({"-rP", "skin.pk3", "@list.txt"}), wzzip::ExitDone) << err.str();
    WriteFile(dir / "models/players/sarge/icon_blue.tga", "bluer");
    // The first name differs from the disk in case only, the second is new to the archive, so one
    // run must show both an update and an addition.
    WriteFile(dir / "list.txt", "MODELS\\Players\\sarge\\ICON_BLUE.TGA\r\n"
                                "models\\players\\sarge\\head_red.skin\r\n");
    // The archive and the list are also asked for in another case; both must resolve to the
    // existing files, or a second archive would appear.
    ASSERT_EQ(Run({"-rP", "SKIN.PK3", "@LIST.TXT"}), wzzip::ExitDone) << err.str();
    // The archive keeps its name as it was spelled.
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir.path()))
        names.push_back(entry.path().filename().string());
    EXPECT_NE(std::find(names.begin(), names.end(), "skin.pk3"), names.end());
    EXPECT_EQ(std::find(names.begin(), names.end(), "SKIN.PK3"), names.end());
    const std::map<std::string, std::string> entries = Entries("skin.pk3");
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries.at("models/players/sarge/icon_blue.tga"), "bluer");
    // Lines follow the order of the list and give the names as the disk spells them, not as the
    // list does.
    EXPECT_EQ(out.str(), "  updating: models/players/sarge/icon_blue.tga\n"
                         "  adding: models/players/sarge/head_red.skin\n");
}

TEST_F(WzzipTool, FoldersAreTakenWholeWithR) {
    ASSERT_EQ(Run({"-rP", "all.zip", "models"}), wzzip::ExitDone) << err.str();
    EXPECT_EQ(Entries("all.zip").size(), 4u);
    // Without -r a plain folder name is an error, whereas a folder that a pattern happens to match
    // is passed over.
    ASSERT_EQ(Run({"-P", "none.zip", "models"}), wzzip::ExitFailed);
    EXPECT_EQ(err.str(), "wzzip: models: is a folder (add it with -r)\n");

    // Without -P a file is stored under its name alone.
    ASSERT_EQ(Run({"flat.zip", "models/players/sarge/icon_blue.tga"}), wzzip::ExitDone);
    EXPECT_EQ(Entries("flat.zip").count("icon_blue.tga"), 1u);
}

TEST_F(WzzipTool, APatternWithRIsMatchedInEveryFolderBelow) {
    WriteFile(dir / "top.tga", "top");
    ASSERT_EQ(Run({"-rP", "tga.zip", "*.tga"}), wzzip::ExitDone) << err.str();
    // The pattern is the whole name, so the search starts at the working folder itself: top.tga
    // comes from there, the other two from three folders down.
    EXPECT_EQ(Entries("tga.zip"),
              (std::map<std::string, std::string>{{"top.tga", "top"},
                                                  {"models/players/sarge/icon_blue.tga", "blue"},
                                                  {"models/players/sarge/icon_red.TGA", Binary}}));
    // Below a folder of the name only; without -r in that folder alone.
    ASSERT_EQ(Run({"-rP", "skins.zip", "models\\*.skin"}), wzzip::ExitDone) << err.str();
    EXPECT_EQ(Entries("skins.zip").size(), 1u);
    // Without -r the pattern is held against the entries of "models" alone, which has just the
    // folder "players", so nothing matches.
    EXPECT_EQ(Run({"-P", "none.zip", "models\\*.skin"}), wzzip::ExitFailed);
    EXPECT_EQ(err.str(), "wzzip: models\\*.skin: no file matches\n");
}

TEST_F(WzzipTool, TwoFilesUnderOneNameAreRefusedNamingBoth) {
    fs::create_directories(dir / "other");
    WriteFile(dir / "other/ICON_BLUE.tga", "another blue");
    const std::string sarge = "models/players/sarge/icon_blue.tga";
    // Without -P the stored names are icon_blue.tga and ICON_BLUE.tga, which are equal when case
    // is ignored. The message gives the spelling of the later file.
    EXPECT_EQ(Run({"flat.zip", sarge, "other/ICON_BLUE.tga"}), wzzip::ExitFailed);
    EXPECT_EQ(err.str(), "wzzip: " + (dir / sarge).string() + " and " +
                             (dir / "other/ICON_BLUE.tga").string() +
                             " would both be stored as ICON_BLUE.tga (-P keeps their folders)\n");
    // The clash is found while names are gathered, before the archive is opened for writing, so no
    // file is created.
    EXPECT_FALSE(fs::exists(dir / "flat.zip"));
    ASSERT_EQ(Run({"-P", "kept.zip", sarge, "other/ICON_BLUE.tga"}), wzzip::ExitDone) << err.str();
    EXPECT_EQ(Entries("kept.zip").size(), 2u);

    // One file named twice, in two spellings, is one entry.
    ASSERT_EQ(Run({"flat.zip", sarge, "MODELS/players/SARGE/icon_blue.tga"}), wzzip::ExitDone)
        << err.str();
    // Both spellings lead to the same file on disk, so the second is dropped instead of being
    // refused as a clash.
    EXPECT_EQ(Entries("flat.zip"), (std::map<std::string, std::string>{{"icon_blue.tga", "blue"}}));
}

TEST_F(WzzipTool, AFailureIsOneLineAndLeavesTheOldArchive) {
    WriteFile(dir / "list.txt", "models/players/sarge/icon_blue.tga\r\n");
    ASSERT_EQ(Run({"-rP", "skin.pk3", "@list.txt"}), wzzip::ExitDone);
    // The archive's raw bytes, not its entries: even a rewrite with the same contents could show
    // up as a difference.
    const std::string before = ReadFile(dir / "skin.pk3");

    struct Case {
        std::string list;
        std::string archive;
        std::string message;
    };
    // Each case stops at a different step: reading the list, finding a name, matching a pattern,
    // refusing "..", ending up with no files, and opening the archive. In the last one the list
    // itself is named as the archive, and its text is no zip.
    const std::vector<Case> cases{
        {"@missing.txt", "skin.pk3",
         "wzzip: Cannot open file " + (dir / "missing.txt").string() +
             ": No such file or directory"},
        {"@gone.txt", "skin.pk3",
         "wzzip: models/players/sarge/gone.tga: No such file or directory"},
        {"@pattern.txt", "skin.pk3", "wzzip: models/players/sarge/*.bmp: no file matches"},
        {"@up.txt", "skin.pk3", "wzzip: ../secret: names may not go up out of their folder"},
        {"@empty.txt", "skin.pk3", "wzzip: nothing to add"},
        {"@list.txt", "list.txt",
         "wzzip: cannot write archive " + (dir / "list.txt").string() + ": Not a zip archive"},
    };
    // The first name exists and the second does not, so one missing file must stop the whole run,
    // with nothing added for the good name.
    WriteFile(dir / "gone.txt",
              "models/players/sarge/icon_blue.tga\r\nmodels/players/sarge/gone.tga");
    WriteFile(dir / "pattern.txt", "models/players/sarge/*.bmp");
    WriteFile(dir / "up.txt", "../secret");
    WriteFile(dir / "empty.txt", "\r\n");
    for (const Case& c : cases) {
        EXPECT_EQ(Run({"-rP", c.archive, c.list}), wzzip::ExitFailed) << c.list;
        EXPECT_EQ(err.str(), c.message + "\n");
        EXPECT_EQ(ReadFile(dir / "skin.pk3"), before) << c.list;
    }

    // A read-only archive is refused, for root too.
    testsupport::MakeReadOnly(dir / "skin.pk3");
    // The refusal comes from opening the existing archive for writing, which is tried before the
    // list is read.
    EXPECT_EQ(Run({"-rP", "skin.pk3", "@list.txt"}), wzzip::ExitFailed);
    EXPECT_EQ(err.str(), "wzzip: cannot write archive " + (dir / "skin.pk3").string() +
                             ": Permission denied\n");
    EXPECT_EQ(ReadFile(dir / "skin.pk3"), before);

    EXPECT_EQ(Run({"-x", "skin.pk3", "@list.txt"}), wzzip::ExitUsage);
    // One option and one more argument: at least two must follow the options, the archive and a
    // name, so this is a wrong command line and not a failure.
    EXPECT_EQ(Run({"-rP", "skin.pk3"}), wzzip::ExitUsage);
}

TEST_F(WzzipTool, WhatAWriteCutOffLeftIsRemovedByTheNextWrite) {
    WriteFile(dir / "list.txt", "models/players/sarge/icon_blue.tga\r\n");
    ASSERT_EQ(Run({"-rP", "skin.pk3", "@list.txt"}), wzzip::ExitDone) << err.str();
    // Cut off: a part of an archive, and nothing at all.
    const std::string cutOff[] = {"skin.pk3.a1b2c3", "skin.pk3.0000beef"};
    // The first 40 bytes lack the central directory, which a zip keeps at its end, so this cannot
    // pass as a whole archive.
    WriteFile(dir / cutOff[0], ReadFile(dir / "skin.pk3").substr(0, 40));
    WriteFile(dir / cutOff[1], "");
    // Not its kind: the user's whole copy of the archive, other names, another archive's.
    fs::copy_file(dir / "skin.pk3", dir / "skin.pk3.backup");
    // "backup" is itself six letters of a-z and so fits the pattern of a temporary name; it stays
    // only because it opens as a whole archive. The others fail on the name: capitals, five
    // characters instead of six, another archive's prefix, a leading dot.
    const std::string others[] = {"skin.pk3.backup", "skin.pk3.G7H8I9", "skin.pk3.a1b2c",
                                  "other.pk3.a1b2c3", ".skin.pk3.a1b2c3"};
    for (const std::string& name : others)
        if (!fs::exists(dir / name)) WriteFile(dir / name, "x");

    ASSERT_EQ(Run({"-rP", "skin.pk3", "@list.txt"}), wzzip::ExitDone) << err.str();
    for (const std::string& name : cutOff)
        EXPECT_FALSE(fs::exists(dir / name)) << name;
    for (const std::string& name : others)
        EXPECT_TRUE(fs::exists(dir / name)) << name;
}

TEST_F(WzzipTool, AnArchiveKeptAsALinkStaysALink) {
    SKIP_WITHOUT_POSIX("symbolic links");
    fs::create_directories(dir / "store");
    // The target does not exist yet, so the link dangles at first and the run has to create the
    // archive at the place it points to.
    fs::create_symlink(dir / "store/real.pk3", dir / "skin.pk3");
    ASSERT_EQ(Run({"-rP", "skin.pk3", "models/players/sarge/icon_blue.tga"}), wzzip::ExitDone)
        << err.str();
    EXPECT_TRUE(fs::is_symlink(dir / "skin.pk3"));
    // Read through the target's own path, to show that the entry landed there and not in a file
    // put in the link's place.
    EXPECT_EQ(Entries("store/real.pk3").size(), 1u);
}

// The engine itself reads the package and finds each file in it, whatever the letter case it
// asks in.
TEST_F(WzzipTool, TheEngineReadsThePackage) {
    SKIP_WITHOUT_ENGINE(engine);
    testsupport::IsolatedHome home;
    WriteFile(dir / "filelist.txt", "models\\players\\sarge\\head_red.skin\r\n"
                                    "models\\players\\sarge\\icon_red.*\r\n");
    const fs::path baseoa = home.home() / ".openarena" / "baseoa";
    fs::create_directories(baseoa);
    // The archive path is absolute here, so joining it to the working folder yields the path
    // itself, while the list is still looked up in `dir`.
    ASSERT_EQ(Run({"-rP", (baseoa / "skin_red.PK3").string(), "@filelist.txt"}), wzzip::ExitDone)
        << err.str();
    const std::string output =
        testsupport::RunEngine(engine, home.home(),
                               {"+which", "models/players/sarge/head_red.skin", "+which",
                                "models/players/sarge/icon_red.tga", "+quit"});
    // The package stores icon_red.TGA, but the expected line has the lower-case spelling used in
    // the request.
    for (const char* file : {"head_red.skin", "icon_red.tga"})
        EXPECT_NE(output.find(std::string("File \"models/players/sarge/") + file +
                              "\" found in \"" + (baseoa / "skin_red.PK3").string() + "\""),
                  std::string::npos)
            << file << "\n"
            << output;
}

TEST_F(WzzipTool, TheProgramTakesAnArchiveNameWithABlank) {
    WriteFile(dir / "filelist.txt", "models\\players\\sarge\\head_red.skin\r\n");
    // Goes through the program's real argument passing, which calling Run() skips: the name with a
    // blank must arrive as one argument. The list is given by a relative name, so the child has to
    // work in `dir`.
    testsupport::ChildProcess wzzip(WZZIP_PROGRAM, {"-rP", "skin_my red.PK3", "@filelist.txt"},
                                    {dir.path(), {}});
    ASSERT_EQ(wzzip.Wait(), 0) << wzzip.Output();
    EXPECT_EQ(Entries("skin_my red.PK3").size(), 1u);
}

} // namespace

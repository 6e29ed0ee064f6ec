// SPDX-License-Identifier: GPL-3.0-or-later
// The skin's files: .skin files for each marker kind, named as the engine asks for them and found
// by it, the icon, the read-me, filelist.txt and the package tool's command.

#include "coatsmith/core/Mainform.h"
#include "coatsmith/core/ModelConfig.h"
#include "coatsmith/core/Package.h"
#include "coatsmith/core/SkinFiles.h"
#include "game/Game.h"
#include "platform/Programs.h"
#include "platform/TextLines.h"
#include "platform/testsupport/Engine.h"
#include "platform/testsupport/TestSupport.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace fs = std::filesystem;
using coatsmith::SharedState;
using testsupport::ReadFile;
using testsupport::WriteFile;

namespace {

// A model with two skin files and three images, two of which share a code.
struct SkinDesk {
    // Serves as q3dir, so the model folder and filelist.txt both end up below it and vanish with
    // the desk.
    testsupport::TempDir dir;
    SharedState state;
    // In a marker line the first two characters are the part's code, the next two the image's code
    // or "--", and the rest is the text to write.
    std::vector<std::string> modelLines{
        ":01head",
        ":02upper",
        "#aaFace",
        "#bbBody",
        "#aaSecond face",
        "01--tag_head",          // "--": the text
        "01aah_head,models/x/",  // an image code held by two slots: two lines
        "01zzh_none,",           // a code of no image: nothing
        "01--",                  // four characters: an empty line
        "01-",                   // three characters: nothing
        "02bbu_torso,models/x/", // the other file's line
        "ignored line"};

    // Fills the state's tables by hand instead of reading them from modelLines, so a change to the
    // codes in one has to be made in the other too.
    SkinDesk() {
        state.q3dir = dir.path().string();
        state.playersdir = (dir / "models" / "players").string();
        state.modelname = "sarge";
        state.skinname = "red baron";
        state.filecodes[0] = "01";
        state.filenames[0] = "head";
        state.filecodes[1] = "02";
        state.filenames[1] = "Upper"; // the engine asks for the part in lower case
        // "##" marks a slot without an image; the three codes below then take slots 0 to 2.
        state.imagecodes.fill("##");
        const std::vector<std::string> codes{"aa", "bb", "aa"};
        // Slots 0 and 2 share the code "aa" but have different files, which is what makes one
        // marker line come out twice.
        for (size_t i = 0; i < codes.size(); ++i) {
            state.imagecodes[i] = codes[i];
            state.imagefiles[i] = "image" + std::to_string(i) + ".tga";
        }
        state.authorname = "Bob";
        // The functions under test write straight into the model's folder, so it has to exist
        // before they run.
        fs::create_directories(model());
    }
    fs::path model() const { return dir / "models" / "players" / "sarge"; }
};

TEST(CoatsmithSkinFiles, WriteALineForEachMarkerKind) {
    SkinDesk desk;
    ASSERT_TRUE(coatsmith::WriteSkinFiles(desk.state, desk.modelLines));
    // The four code characters are dropped and the chosen file's name is appended:
    // "01aah_head,models/x/" becomes one line for image0.tga and one for image2.tga, in slot
    // order. "01--" leaves an empty text and so an empty line, while "01-" is too short and leaves
    // nothing.
    EXPECT_EQ(ReadFile(desk.model() / "head_red baron.skin"),
              "tag_head\r\nh_head,models/x/image0.tga\r\nh_head,models/x/image2.tga\r\n\r\n");
    // The table says "Upper", yet the file must be named in lower case.
    EXPECT_EQ(ReadFile(desk.model() / "upper_red baron.skin"), "u_torso,models/x/image1.tga\r\n");
}

TEST(CoatsmithSkinFiles, AnUnwritableModelFolderIsReported) {
    SKIP_WITHOUT_POSIX("a folder that refuses writes");
    SkinDesk desk;
    // Done after the desk has created the folder; from here on, creating a file in it fails.
    testsupport::MakeReadOnly(desk.model());
    const platform::Status written = coatsmith::WriteSkinFiles(desk.state, desk.modelLines);
    ASSERT_FALSE(written);
    // The error has to name the file that could not be written, here that of the first part.
    EXPECT_NE(written.error().find("head_red baron.skin"), std::string::npos);
}

TEST(CoatsmithIcon, IsCopiedByteForByteAndNeverOntoItself) {
    SkinDesk desk;
    // The lengths are given because the bytes contain zeros, at which a plain literal would end.
    // The pieces add up to an 18-byte TGA header, with width and height as two-byte numbers, low
    // byte first: 0x40 0x00 is 64.
    const std::string tga = std::string("\0\0\x02", 3) + std::string(9, '\0') +
                            std::string("\x40\0\x40\0", 4) + std::string("\x20\0", 2) +
                            std::string(64 * 64 * 4, '\x7F');
    WriteFile(desk.model() / "mine.tga", tga);
    EXPECT_EQ(coatsmith::TgaSize((desk.model() / "mine.tga").string()),
              (std::pair<int, int>{64, 64}));
    ASSERT_TRUE(coatsmith::CopyIcon((desk.model() / "mine.tga").string(), desk.state));
    EXPECT_EQ(coatsmith::IconPath(desk.state), (desk.model() / "icon_red baron.tga").string());
    EXPECT_EQ(ReadFile(desk.model() / "icon_red baron.tga"), tga);

    // A second run with the same name may pick the icon itself.
    ASSERT_TRUE(coatsmith::CopyIcon(coatsmith::IconPath(desk.state), desk.state));
    EXPECT_EQ(ReadFile(desk.model() / "icon_red baron.tga"), tga);

    // A missing source fails and names it.
    const platform::Status copied =
        coatsmith::CopyIcon((desk.model() / "gone.tga").string(), desk.state);
    ASSERT_FALSE(copied);
    EXPECT_NE(copied.error().find("gone.tga"), std::string::npos);

    // At 30 characters the text is longer than a TGA header, so a check of the length alone would
    // take its bytes for a size.
    WriteFile(desk.model() / "text.tga", "not an image at all, just text");
    EXPECT_EQ(coatsmith::TgaSize((desk.model() / "text.tga").string()), std::nullopt);

    // Both sides have to be equal as well as allowed: 64 x 128 fails below although 64 and 128
    // each pass as squares.
    for (std::pair<int, int> size : {std::pair{64, 64}, std::pair{128, 128}})
        EXPECT_TRUE(coatsmith::IsIconSize(size)) << size.first;
    for (std::pair<int, int> size : {std::pair{32, 32}, std::pair{256, 256}, std::pair{64, 128}})
        EXPECT_FALSE(coatsmith::IsIconSize(size)) << size.first << " x " << size.second;
}

// The engine itself: a skin made for a model of the installed game, in the player's home folder,
// is found file by file as the engine asks for it.
TEST(CoatsmithSkinFiles, TheEngineFindsTheLooseSkinAndIcon) {
    SKIP_WITHOUT_ENGINE(engine);
    testsupport::IsolatedHome home;
    SharedState state;
    // The engine is started with this isolated home, so the skin goes into the game folder below
    // it, where the engine looks for loose files.
    state.q3dir = (home.home() / ".openarena" / "baseoa").string();
    coatsmith::StartModelSelection(state, home.home().string());
    state.modelname = "sarge";
    state.skinname = "RedBaron";
    // ModelFolder needs the players folder from StartModelSelection as well as the model name, so
    // both come first.
    const fs::path model = coatsmith::ModelFolder(state);
    fs::create_directories(model);
    WriteFile(model / "Mine.tga", "the user's image");
    const std::vector<std::string> lines =
        platform::SplitLines(ReadFile(fs::path(COATSMITH_DATA_DIR) / "sarge.cfg"));
    coatsmith::LoadModelTables(coatsmith::ReadModelEntries(lines, "sarge.cfg"), state);
    state.imagefiles[0] = "Mine.tga";
    ASSERT_TRUE(coatsmith::WriteSkinFiles(state, lines));
    // The source is plain text and the copy still succeeds: CopyIcon does not check the format,
    // which is left to TgaSize and IsIconSize.
    ASSERT_TRUE(coatsmith::CopyIcon((model / "Mine.tga").string(), state));

    std::vector<std::string> wanted{"models/players/sarge/icon_RedBaron.tga",
                                    "models/players/sarge/Mine.tga"};
    // One skin file for each part the game asks for, so a part absent from the shipped sarge.cfg
    // would show up here as a file not found.
    for (std::string_view part : game::ModelParts)
        wanted.push_back("models/players/sarge/" + std::string(part) + "_RedBaron.skin");
    std::vector<std::string> arguments;
    // All the lookups go into a single run of the engine; "+quit" comes last so that it ends once
    // they are answered.
    for (const std::string& file : wanted)
        arguments.insert(arguments.end(), {"+which", file});
    arguments.push_back("+quit");
    const std::string output = testsupport::RunEngine(engine, home.home(), arguments);
    // The folder is compared too, so a file of the same name found elsewhere does not count.
    for (const std::string& file : wanted)
        EXPECT_NE(output.find("File \"" + file + "\" found at \"" + state.q3dir + "\""),
                  std::string::npos)
            << file << "\n"
            << output;
    // The skin names the image the user chose.
    EXPECT_EQ(ReadFile(model / "upper_RedBaron.skin").find("u_torso,models/players/sarge/Mine.tga"),
              0u);
}

TEST(CoatsmithReadme, LinesUpItsLabels) {
    SkinDesk desk;
    // The date, skin and model are passed in, while the author comes from the state. The values
    // start in the tenth column, and the empty e-mail and web entries keep their labels.
    ASSERT_TRUE(coatsmith::WriteReadme(desk.state, {"21/12/2025", "red baron", "sarge"}));
    EXPECT_EQ(ReadFile(desk.model() / "readme_red baron.txt"),
              "21/12/2025\r\n"
              "=================================================\r\n"
              "Skin:    red baron\r\n"
              "Author:  Bob\r\n"
              "Email:   \r\n"
              "Web:     \r\n"
              "\r\n"
              "This skin was created for the Q3A sarge model\r\n");
}

TEST(CoatsmithPackage, TheListNamesTheSkinsFilesWithBackslashes) {
    SkinDesk desk;
    // The order is images, skin files, the read-me if wanted, then the icon. Paths are relative to
    // q3dir, and the part "Upper" appears in lower case to match the file on disk.
    const std::vector<std::string> common{
        "models\\players\\sarge\\image0.tga",
        "models\\players\\sarge\\image1.tga",
        "models\\players\\sarge\\image2.tga",
        "models\\players\\sarge\\head_red baron.skin",
        "models\\players\\sarge\\upper_red baron.skin",
    };
    std::vector<std::string> without = common;
    // The icon is listed by a pattern, so its extension does not matter.
    without.push_back("models\\players\\sarge\\icon_red baron.*");
    EXPECT_EQ(coatsmith::FileListLines(desk.state, false), without);
    std::vector<std::string> with = common;
    with.push_back("models\\players\\sarge\\readme_red baron.txt");
    with.push_back("models\\players\\sarge\\icon_red baron.*");
    EXPECT_EQ(coatsmith::FileListLines(desk.state, true), with);

    ASSERT_TRUE(coatsmith::WriteFileList(desk.state, false));
    EXPECT_EQ(ReadFile(desk.dir / "filelist.txt"), platform::JoinLinesCrLf(without));

    // A model without images still names its skin files and icon, and a sub-folder model uses
    // backslashes too.
    desk.state.imagecodes.fill("##");
    desk.state.modelname = "sarge/old";
    EXPECT_EQ(coatsmith::FileListLines(desk.state, false).front(),
              "models\\players\\sarge\\old\\head_red baron.skin");
}

TEST(CoatsmithPackage, TheToolGetsOneArgumentPerItem) {
    SkinDesk desk;
    desk.state.wzdir = testsupport::Native("/tools/wz");
    // The command runs in q3dir, because "@filelist.txt" and the paths in that list are relative
    // to it. The package's name contains a blank but stays a single argument without quotes.
    const coatsmith::ToolCommand command = coatsmith::PackageCommand(desk.state);
    EXPECT_EQ(command.program,
              testsupport::Native("/tools/wz/") + platform::ProgramFileName("wzzip"));
    EXPECT_EQ(command.arguments,
              (std::vector<std::string>{"-rP", "skin_red baron.PK3", "@filelist.txt"}));
    EXPECT_EQ(command.folder, desk.state.q3dir);

    // Only the number at the start counts: leading blanks, zeros and trailing text are accepted,
    // but "x1" does not begin with a number.
    for (const char* one : {"1", " 1", "1.0", "01", "1x"})
        EXPECT_TRUE(coatsmith::ReadsAsOne(one)) << one;
    for (const char* other : {"0", "", "x1", "2", "-1"})
        EXPECT_FALSE(coatsmith::ReadsAsOne(other)) << other;
}

} // namespace

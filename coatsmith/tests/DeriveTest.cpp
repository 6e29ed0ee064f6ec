// Model files made from a model's default skin, from its folder or from the game's packages, and
// the model files shipped with the program.

#include "coatsmith/core/Derive.h"

#include "coatsmith/core/CommandLine.h"
#include "coatsmith/core/ModelConfig.h"
#include "coatsmith/core/SkinFiles.h"
#include "platform/TextLines.h"
#include "platform/testsupport/TestSupport.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <zip.h>

namespace fs = std::filesystem;
using testsupport::ReadFile;
using testsupport::WriteFile;

namespace {

// As real skin files come: blank lines, tag_ lines with and without a comma, mixed letter case,
// a texture used twice, and no line end at the end.
const std::map<std::string, std::string> Skins{
    {"head_default.skin", "h_head,models/players/Major/Head.tga\r\n\r\n\r\ntag_head"},
    {"Upper_Default.skin", "u_torso,models/players/major/torso.TGA\r\nu_arms,models/players/"
                           "major/HEAD.tga\r\ntag_weapon,\r\n  \r\n"},
    {"lower_default.skin", "l_legs,models/players/major/lower.jpg\n"},
};

const std::string Derived = ":F0head\r\n"
                            ":F1lower\r\n"
                            ":F2upper\r\n"
                            "#I0Head.tga\r\n"
                            "#I1lower.jpg\r\n"
                            "#I2torso.TGA\r\n"
                            "F0I0h_head,models/players/major/\r\n"
                            "F0--tag_head\r\n"
                            "F1I1l_legs,models/players/major/\r\n"
                            "F2I2u_torso,models/players/major/\r\n"
                            "F2I0u_arms,models/players/major/\r\n"
                            "F2--tag_weapon,\r\n";

void WritePackage(const fs::path& path, const std::map<std::string, std::string>& entries) {
    int code = 0;
    zip_t* zip = zip_open(path.string().c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    ASSERT_NE(zip, nullptr);
    for (const auto& [name, bytes] : entries) {
        zip_source_t* source = zip_source_buffer(zip, bytes.data(), bytes.size(), 0);
        ASSERT_GE(zip_file_add(zip, name.c_str(), source, 0), 0);
    }
    ASSERT_EQ(zip_close(zip), 0);
}

TEST(CoatsmithDerive, MakesAModelFileFromTheModelFolder) {
    testsupport::TempDir q3;
    const fs::path model = q3 / "models" / "players" / "major";
    fs::create_directories(model);
    for (const auto& [name, text] : Skins)
        WriteFile(model / name, text);
    WriteFile(model / "head_red.skin", "h_head,models/players/major/red.tga\r\n");

    platform::Result<coatsmith::DerivedModel> derived =
        coatsmith::DeriveModelConfig(q3.path().string(), "major");
    ASSERT_TRUE(derived) << derived.error();
    EXPECT_EQ(derived->text, Derived);
    EXPECT_EQ(derived->skinFiles, 3u);
    EXPECT_EQ(derived->images, 3u);
    EXPECT_EQ(derived->from, model.string());
    EXPECT_EQ(derived->note, "");
}

TEST(CoatsmithDerive, TheDerivedFileMakesSkinsThatNameTheChosenImages) {
    const std::vector<std::string> lines = platform::SplitLines(Derived);
    coatsmith::SharedState state;
    const coatsmith::ModelEntries entries = coatsmith::ReadModelEntries(lines, "major.cfg");
    coatsmith::LoadModelTables(entries, state);
    state.imagefiles = {"myhead.tga", "mylegs.jpg", "mybody.tga"};
    EXPECT_EQ(coatsmith::SkinFileLines(state, lines, 2),
              (std::vector<std::string>{"u_torso,models/players/major/mybody.tga",
                                        "u_arms,models/players/major/myhead.tga", "tag_weapon,"}));
}

TEST(CoatsmithDerive, ReadsTheGamesPackagesWhenTheFolderHoldsOnlyImages) {
    testsupport::TempDir q3;
    const fs::path model = q3 / "models" / "players" / "major";
    fs::create_directories(model);
    WriteFile(model / "mine.tga", "user's image");
    std::map<std::string, std::string> packed;
    for (const auto& [name, text] : Skins)
        packed["models/players/major/" + name] = text;
    packed["models/players/majorette/head_default.skin"] = "h_other,x.tga";
    packed["models/players/major/old/head_default.skin"] = "h_old,x.tga";
    WritePackage(q3 / "pak0.pk3", {{"models/players/Major/head_default.skin", "h_stale,x.tga"}});
    WritePackage(q3 / "pak2.PK3", packed);
    WriteFile(q3 / "pak1.pk3", "a damaged package is passed over");

    platform::Result<coatsmith::DerivedModel> derived =
        coatsmith::DeriveModelConfig(q3.path().string(), "major");
    ASSERT_TRUE(derived) << derived.error();
    EXPECT_EQ(derived->text, Derived);
    EXPECT_EQ(derived->from, "pak0.pk3, pak2.PK3");
}

TEST(CoatsmithDerive, SaysWhereItLookedWhenThereIsNoDefaultSkin) {
    testsupport::TempDir q3;
    platform::Result<coatsmith::DerivedModel> derived =
        coatsmith::DeriveModelConfig(q3.path().string(), "ghost");
    ASSERT_FALSE(derived);
    EXPECT_EQ(derived.error(), "No default skin (<part>_default.skin) of the model ghost was "
                               "found in " +
                                   (q3 / "models/players/ghost").string() +
                                   " or in the .pk3 packages of " + q3.path().string() + ".");
}

TEST(CoatsmithDerive, KeepsTheModelsOwnTexturesBeyondSixteen) {
    std::string text;
    for (int i = 0; i < 18; ++i)
        text += "s" + std::to_string(i) + ",models/players/many/t" + std::to_string(i) + ".tga\n";
    const coatsmith::DerivedModel model = coatsmith::DeriveFromSkins({{"upper", text}}, "many");
    EXPECT_EQ(model.images, 16u);
    EXPECT_NE(model.text.find("F0--s17,models/players/many/t17.tga\r\n"), std::string::npos);
    EXPECT_NE(model.note, "");
}

TEST(CoatsmithDerive, TheCommandWritesTheFileIntoTheWorkingFolder) {
    testsupport::TempDir q3, work;
    const fs::path model = q3 / "models" / "players" / "major" / "old";
    fs::create_directories(model);
    WriteFile(model / "head_default.skin", "h_head,models/players/major/old/a.tga\r\n");
    std::ostringstream out, err;
    ASSERT_EQ(coatsmith::RunCommandLine({"derive", "major/old", q3.path().string()}, work.path(),
                                        out, err),
              coatsmith::ExitDone)
        << err.str();
    EXPECT_EQ(ReadFile(work / "major" / "old.cfg"),
              ":F0head\r\n#I0a.tga\r\nF0I0h_head,models/players/major/old/\r\n");
    EXPECT_EQ(coatsmith::RunCommandLine({"derive"}, work.path(), out, err), coatsmith::ExitUsage);
    // Without a baseq3 folder, the one of coatz.cfg, which is missing here.
    EXPECT_EQ(coatsmith::RunCommandLine({"derive", "major"}, work.path(), out, err),
              coatsmith::ExitFailed);
}

// Every shipped model file reads as a model: skin files, images, and content lines whose markers
// are images of the model.
TEST(CoatsmithShippedModels, AreWholeModelFiles) {
    size_t models = 0;
    for (const fs::directory_entry& file : fs::directory_iterator(COATSMITH_DATA_DIR)) {
        if (file.path().extension() != ".cfg") continue;
        ++models;
        const std::vector<std::string> lines = platform::SplitLines(ReadFile(file.path()));
        const coatsmith::ModelEntries entries =
            coatsmith::ReadModelEntries(lines, file.path().filename().string());
        SCOPED_TRACE(file.path().string());
        EXPECT_EQ(entries.note, "");
        EXPECT_FALSE(entries.filecodes[0].empty());
        EXPECT_NE(entries.imagecodes[0], "##");
        for (const std::string& line : lines) {
            if (line[0] == ':' || line[0] == '#') continue;
            const std::string marker = line.substr(2, 2);
            EXPECT_TRUE(marker == "--" ||
                        std::find(entries.imagecodes.begin(), entries.imagecodes.end(), marker) !=
                            entries.imagecodes.end())
                << line;
        }
    }
    EXPECT_GE(models, 12u);
}

} // namespace

// SPDX-License-Identifier: GPL-3.0-or-later
// Model files made from a model's default skin, from its folder or from the game's packages, also
// those of the installed game beneath a player's home folder; the model's own skins in the game;
// and the model files shipped with the program, checked against the installed game.

#include "coatsmith/core/Derive.h"

#include "coatsmith/core/CommandLine.h"
#include "coatsmith/core/GameFolders.h"
#include "coatsmith/core/ModelConfig.h"
#include "coatsmith/core/SkinFiles.h"
#include "game/Engines.h"
#include "platform/Ascii.h"
#include "platform/TextLines.h"
#include "platform/ZipReader.h"
#include "platform/testsupport/Engine.h"
#include "platform/testsupport/TestSupport.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <set>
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

// The model file expected from Skins. The parts are sorted and get the codes F0 to F2; the images
// are numbered as the sorted parts name them. HEAD.tga differs from Head.tga in letter case only,
// so both share I0 under the spelling met first. Lines without an image get the marker "--", blank
// lines are dropped, and the folder is spelt after the model's name, "major", even where the skin
// says "Major".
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

// Makes a .pk3, which is a zip archive, from names and contents, replacing a file already there. A
// failed ASSERT leaves only this function, not the test that called it.
void WritePackage(const fs::path& path, const std::map<std::string, std::string>& entries) {
    int code = 0;
    zip_t* zip = zip_open(path.string().c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    ASSERT_NE(zip, nullptr);
    for (const auto& [name, bytes] : entries) {
        // The last argument 0 means that libzip neither copies nor frees the bytes. They are read
        // in zip_close, so `entries` has to live until then.
        zip_source_t* source = zip_source_buffer(zip, bytes.data(), bytes.size(), 0);
        // Once added, the source belongs to the archive and is not freed here.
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
    // Not a default skin, so neither its line nor red.tga may turn up in the text or in the counts
    // below.
    WriteFile(model / "head_red.skin", "h_head,models/players/major/red.tga\r\n");

    platform::Result<coatsmith::DerivedModel> derived =
        coatsmith::DeriveModelConfig({q3.path()}, "major");
    ASSERT_TRUE(derived) << derived.error();
    EXPECT_EQ(derived->text, Derived);
    EXPECT_EQ(derived->skinFiles, 3u);
    EXPECT_EQ(derived->images, 3u);
    EXPECT_EQ(derived->from, model.string());
    EXPECT_EQ(derived->note, "");
}

// Runs a derived text through the same steps as a model file from disk: its entries are read, the
// tables loaded and the lines of one skin file made.
TEST(CoatsmithDerive, TheDerivedFileMakesSkinsThatNameTheChosenImages) {
    const std::vector<std::string> lines = platform::SplitLines(Derived);
    coatsmith::SharedState state;
    const coatsmith::ModelEntries entries = coatsmith::ReadModelEntries(lines, "major.cfg");
    coatsmith::LoadModelTables(entries, state);
    // The files go by image slot: myhead.tga replaces Head.tga, mylegs.jpg lower.jpg and
    // mybody.tga torso.TGA. The remaining slots become empty.
    state.imagefiles = {"myhead.tga", "mylegs.jpg", "mybody.tga"};
    // Slot 2 is the part "upper". Its marker I2 takes mybody.tga and I0 takes myhead.tga, while
    // the "--" line comes through without a file name.
    EXPECT_EQ(coatsmith::SkinFileLines(state, lines, 2),
              (std::vector<std::string>{"u_torso,models/players/major/mybody.tga",
                                        "u_arms,models/players/major/myhead.tga", "tag_weapon,"}));
}

TEST(CoatsmithDerive, ReadsTheGamesPackagesWhenTheFolderHoldsOnlyImages) {
    testsupport::TempDir q3;
    const fs::path model = q3 / "models" / "players" / "major";
    fs::create_directories(model);
    // An image alone does not make the folder a source: with no default skin in it, the search
    // goes on to the packages.
    WriteFile(model / "mine.tga", "user's image");
    std::map<std::string, std::string> packed;
    for (const auto& [name, text] : Skins)
        packed["models/players/major/" + name] = text;
    // Two near misses: a model whose name only begins with "major", and a model in a folder below
    // it. Matching by prefix would let both in.
    packed["models/players/majorette/head_default.skin"] = "h_other,x.tga";
    packed["models/players/major/old/head_default.skin"] = "h_old,x.tga";
    // The same skin file as in pak2, but for letter case. The later package wins, so h_stale must
    // not appear in the result.
    WritePackage(q3 / "pak0.pk3", {{"models/players/Major/head_default.skin", "h_stale,x.tga"}});
    WritePackage(q3 / "pak2.PK3", packed);
    WriteFile(q3 / "pak1.pk3", "a damaged package is passed over");

    platform::Result<coatsmith::DerivedModel> derived =
        coatsmith::DeriveModelConfig({q3.path()}, "major");
    ASSERT_TRUE(derived) << derived.error();
    EXPECT_EQ(derived->text, Derived);
    // pak0 is named although its only skin was replaced, and the damaged pak1 is left out. The
    // extension counts in either letter case.
    EXPECT_EQ(derived->from, "pak0.pk3, pak2.PK3");
}

TEST(CoatsmithDerive, ReadsTheInstalledGameBeneathTheHomeFolder) {
    testsupport::TempDir home, installed;
    fs::create_directories(home / "models/players/major");
    WriteFile(home / "models/players/major/mine.tga", "user's image");
    std::map<std::string, std::string> packed;
    for (const auto& [name, text] : Skins)
        packed["models/players/major/" + name] = text;
    // The installed package holds all three default skins, while the home's package replaces only
    // the head.
    WritePackage(installed / "pak0.pk3", packed);
    // The home's packages override the installed ones, whatever their names.
    WritePackage(home / "a.pk3", {{"models/players/major/head_default.skin", "h_new,x/y.tga"}});

    platform::Result<coatsmith::DerivedModel> derived =
        coatsmith::DeriveModelConfig({home.path(), installed.path()}, "major");
    ASSERT_TRUE(derived) << derived.error();
    // The packages stand in the order they are read, so a.pk3 comes last although its name sorts
    // first. The one outside the first folder is named with its whole path.
    EXPECT_EQ(derived->from, (installed / "pak0.pk3").string() + ", a.pk3");
    // The folder in "x/y.tga" is not kept: the content line gets the model's own folder, where the
    // chosen image will be.
    EXPECT_NE(derived->text.find("F0I0h_new,models/players/major/\r\n"), std::string::npos);

    // Loose default skins come first, the home's before the installed game's.
    fs::create_directories(installed / "models/players/major");
    WriteFile(installed / "models/players/major/head_default.skin", "h_loose,x/z.tga");
    derived = coatsmith::DeriveModelConfig({home.path(), installed.path()}, "major");
    ASSERT_TRUE(derived) << derived.error();
    // One loose default skin is enough to set all packages aside, even the home's a.pk3, which
    // overrode the installed package above.
    EXPECT_EQ(derived->from, (installed / "models" / "players" / "major").string());
    WriteFile(home / "models/players/major/head_default.skin", "h_home,x/z.tga");
    derived = coatsmith::DeriveModelConfig({home.path(), installed.path()}, "major");
    ASSERT_TRUE(derived) << derived.error();
    // Both folders now hold a loose head skin, and only the home's is named as the source.
    EXPECT_EQ(derived->from, (home / "models" / "players" / "major").string());
}

TEST(CoatsmithGameFolders, AHomeFolderStandsForTheInstalledGameToo) {
    testsupport::IsolatedHome home;
    testsupport::TempDir elsewhere;
    // A folder that is no game's home folder stands for itself alone.
    EXPECT_EQ(coatsmith::GameFolders(elsewhere.path().string()),
              std::vector<fs::path>{elsewhere.path()});
    const fs::path baseoa = home.home() / ".openarena" / "baseoa";
    fs::create_directories(baseoa);
    std::vector<fs::path> expected{baseoa.string() + "/"}; // as given
    // What is installed differs between machines, so the expected list is built from the same
    // source. With no such game installed only the given folder is left.
    for (const game::GameRoot& root : game::Installations())
        if (root.baseGame == "baseoa") expected.push_back(root.BaseGameFolder());
    EXPECT_EQ(coatsmith::GameFolders(baseoa.string() + "/"), expected);
}

TEST(CoatsmithGameSkins, AreTheThreeTheGameAsksForAndThoseOfItsPackages) {
    testsupport::TempDir q3;
    // Only the first entry is a skin of major itself. Its odd letter case shows that the search
    // ignores case but reports the name as the package spells it: "classic" finds "Classic".
    WritePackage(q3 / "pak0.pk3", {{"models/players/Major/Head_Classic.skin", "x"},
                                   {"models/players/major/old/head_older.skin", "x"},
                                   {"models/players/major/icon_plain.tga", "x"}});
    WritePackage(q3 / "skin_mine.PK3", {{"models/players/major/head_mine.skin", "x"}});
    struct Case {
        std::string typed;
        std::optional<coatsmith::GameSkin> own;
    };
    // Default, red and blue are known without a package, so their package is empty and their name
    // is in lower case however it was typed. "reddish" shows that the whole name has to match.
    const std::vector<Case> cases{
        {"Default", coatsmith::GameSkin{"default", ""}},
        {"RED", coatsmith::GameSkin{"red", ""}},
        {"blue", coatsmith::GameSkin{"blue", ""}},
        {"classic", coatsmith::GameSkin{"Classic", (q3 / "pak0.pk3").string()}},
        {"older", std::nullopt}, // another model's, below major
        {"plain", std::nullopt}, // an icon alone is no skin
        {"mine", std::nullopt},  // the package coatsmith made for the name
        {"reddish", std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<coatsmith::GameSkin> own =
            coatsmith::GameSkinNamed({q3.path()}, "major", c.typed);
        EXPECT_EQ(own.has_value(), c.own.has_value()) << c.typed;
        // The values are compared only when both are there, as reading an empty optional would be
        // undefined.
        if (own && c.own) {
            EXPECT_EQ(own->name, c.own->name) << c.typed;
            EXPECT_EQ(own->package, c.own->package) << c.typed;
        }
    }
}

TEST(CoatsmithDerive, SaysWhereItLookedWhenThereIsNoDefaultSkin) {
    testsupport::TempDir q3;
    platform::Result<coatsmith::DerivedModel> derived =
        coatsmith::DeriveModelConfig({q3.path()}, "ghost");
    ASSERT_FALSE(derived);
    // The folder is empty, so both searches fail. The message has to name both places, the model's
    // folder and the folder of the packages.
    EXPECT_EQ(derived.error(), "No default skin (<part>_default.skin) of the model ghost was "
                               "found in " +
                                   (q3 / "models" / "players" / "ghost").string() +
                                   " or in the .pk3 packages of " + q3.path().string() + ".");
}

TEST(CoatsmithDerive, KeepsTheModelsOwnTexturesBeyondSixteen) {
    std::string text;
    // Makes 18 lines with the textures t0 to t17, two more than an image table has slots.
    for (int i = 0; i < 18; ++i)
        text += "s" + std::to_string(i) + ",models/players/many/t" + std::to_string(i) + ".tga\n";
    const coatsmith::DerivedModel model = coatsmith::DeriveFromSkins({{"upper", text}}, "many");
    EXPECT_EQ(model.images, 16u);
    // t0 to t15 take the 16 image slots. The lines of t16 and t17 become "--" lines with their
    // whole path, so a skin made from the file still names the model's own textures there, and the
    // note tells of it.
    EXPECT_NE(model.text.find("F0--s17,models/players/many/t17.tga\r\n"), std::string::npos);
    EXPECT_NE(model.note, "");
}

TEST(CoatsmithDerive, TheCommandWritesTheFileIntoTheWorkingFolder) {
    testsupport::TempDir q3, work;
    // The model's name has two parts, "major/old", so its folder lies one level deeper than usual.
    const fs::path model = q3 / "models" / "players" / "major" / "old";
    fs::create_directories(model);
    WriteFile(model / "head_default.skin", "h_head,models/players/major/old/a.tga\r\n");
    std::ostringstream out, err;
    ASSERT_EQ(coatsmith::RunCommandLine({"derive", "major/old", q3.path().string()}, work.path(),
                                        COATSMITH_DATA_DIR, out, err),
              coatsmith::ExitDone)
        << err.str();
    // The name's first part becomes a folder. The working folder starts out empty, so the command
    // has to make "major" before it can write old.cfg.
    EXPECT_EQ(ReadFile(work / "major" / "old.cfg"),
              ":F0head\r\n#I0a.tga\r\nF0I0h_head,models/players/major/old/\r\n");
    // Has to come before the calls below, which write to the same streams. There is no shipped
    // file for this model, so none may be mentioned.
    EXPECT_EQ(out.str().find("shipped"), std::string::npos);
    // With no model named the command line itself is wrong, which has an exit code of its own,
    // apart from that of a command that fails.
    EXPECT_EQ(coatsmith::RunCommandLine({"derive"}, work.path(), COATSMITH_DATA_DIR, out, err),
              coatsmith::ExitUsage);
    // Without a baseq3 folder, the one of coatz.cfg, which is missing here.
    EXPECT_EQ(
        coatsmith::RunCommandLine({"derive", "major"}, work.path(), COATSMITH_DATA_DIR, out, err),
        coatsmith::ExitFailed);
}

TEST(CoatsmithDerive, SaysWhenTheNewFileTakesTheShippedOnesPlace) {
    testsupport::TempDir q3, work;
    // A model that has a shipped file. FindModelConfig looks in the working folder first, so the
    // file written there hides the shipped one.
    const fs::path model = q3 / "models" / "players" / "sergei";
    fs::create_directories(model);
    WriteFile(model / "head_default.skin", "h_head,models/players/sergei/a.tga\r\n");
    std::ostringstream out, err;
    ASSERT_EQ(coatsmith::RunCommandLine({"derive", "sergei", q3.path().string()}, work.path(),
                                        COATSMITH_DATA_DIR, out, err),
              coatsmith::ExitDone)
        << err.str();
    // The line end is part of the search, so the shipped file's path must be whole and close the
    // line.
    EXPECT_NE(out.str().find("it is used in place of the model file shipped with coatsmith, " +
                             (fs::path(COATSMITH_DATA_DIR) / "sergei.cfg").string() + "\n"),
              std::string::npos)
        << out.str();
}

// The shipped model files are those the installed game's models give, one for every model with a
// default skin; and the game's own skins are known beneath a home folder.
TEST(CoatsmithShippedModels, AreTheInstalledGamesModelsEachOne) {
    SKIP_WITHOUT_ENGINE(engine);
    // Keeps the user's own packages and loose skins out, as they would override the installed
    // game's and change the derived text.
    testsupport::IsolatedHome home;
    const fs::path baseoa = home.home() / ".openarena" / "baseoa";
    fs::create_directories(baseoa);
    const std::vector<fs::path> folders = coatsmith::GameFolders(baseoa.string());
    // Stops here if the home folder did not lead to the installed game, since there would be no
    // packages of it to read below.
    ASSERT_NE(std::find(folders.begin(), folders.end(), engine.basePath / "baseoa"), folders.end());

    std::set<std::string> models;
    for (const fs::path& package : coatsmith::GamePackages(folders)) {
        platform::Result<std::vector<std::string>> names = platform::ReadZipNames(package);
        ASSERT_TRUE(names) << names.error();
        for (const std::string& name : *names) {
            // A default skin of a model has exactly four parts: models, players, the model and the
            // file. A file in a deeper folder has five and is passed over.
            std::vector<std::string> parts;
            for (const fs::path& part : fs::path(name))
                parts.push_back(part.string());
            if (parts.size() == 4 && platform::EqualIgnoringAsciiCase(parts[0], "models") &&
                platform::EqualIgnoringAsciiCase(parts[1], "players") &&
                platform::ToAsciiLower(parts[3]).ends_with("_default.skin"))
                models.insert(parts[2]);
        }
    }
    // Keeps the loop below from passing unnoticed with few or no models found.
    EXPECT_GE(models.size(), 17u);
    EXPECT_EQ(models.count("sarge"), 1u);
    for (const std::string& model : models) {
        SCOPED_TRACE(model);
        platform::Result<coatsmith::DerivedModel> derived =
            coatsmith::DeriveModelConfig(folders, model);
        ASSERT_TRUE(derived) << derived.error();
        EXPECT_EQ(derived->note, "");
        const fs::path shipped = fs::path(COATSMITH_DATA_DIR) / (model + ".cfg");
        ASSERT_TRUE(fs::exists(shipped));
        // Compares whole texts, so line ends, codes and the order of entries count. A change in
        // how model files are derived also needs new shipped files.
        EXPECT_EQ(ReadFile(shipped), derived->text);
    }

    // Given the folders of a home folder, the search has to reach the installed game's package to
    // know this skin.
    const std::optional<coatsmith::GameSkin> indigo =
        coatsmith::GameSkinNamed(folders, "sarge", "Indigo");
    ASSERT_TRUE(indigo);
    EXPECT_EQ(fs::path(indigo->package).filename(), "pak0.pk3");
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
        // The tables fill from slot 0, so a look at that slot tells whether there is an entry of
        // the kind at all.
        EXPECT_FALSE(entries.filecodes[0].empty());
        EXPECT_NE(entries.imagecodes[0], "##");
        for (const std::string& line : lines) {
            if (line[0] == ':' || line[0] == '#') continue;
            // A line of fewer than two characters makes substr throw, which fails the test too:
            // the shipped files may hold no blank lines.
            const std::string marker = line.substr(2, 2);
            EXPECT_TRUE(marker == "--" ||
                        std::find(entries.imagecodes.begin(), entries.imagecodes.end(), marker) !=
                            entries.imagecodes.end())
                << line;
        }
    }
    // With an empty or wrong data folder the loop would check nothing, and this count is what
    // fails.
    EXPECT_GE(models, 17u);
}

} // namespace

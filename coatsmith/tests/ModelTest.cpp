// SPDX-License-Identifier: GPL-3.0-or-later
// Choosing the model, the checks of Next, the model file's entries and the image prompts.

#include "coatsmith/core/Addimage.h"
#include "coatsmith/core/Mainform.h"
#include "coatsmith/core/ModelConfig.h"
#include "platform/testsupport/TestSupport.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace fs = std::filesystem;
using coatsmith::SharedState;
using testsupport::WriteFile;

namespace {

// A path of the cases, with the system's separator, as the model window has it.
std::string N(std::string_view path) {
    return testsupport::Native(path);
}

// Only q3dir is set by hand; StartModelSelection derives playersdir and playerslen from it, so
// q3dir has to be in place before the call.
SharedState WithBaseq3(const std::string& q3dir) {
    SharedState state;
    state.q3dir = q3dir;
    coatsmith::StartModelSelection(state, "/work");
    return state;
}

// The model name is cut from the path by length, not by comparing it with playersdir. With
// playerslen 25, a path of L characters yields its last L - 26: "/q3/baseq3/models/players/sarge"
// has 31, which leaves the 5 of "sarge". A path no longer than playersdir yields "None Selected"
// in red.
TEST(CoatsmithModelFolder, TheModelIsTakenFromThePathsLength) {
    struct Case {
        std::string path;
        std::string modelname;
        bool red;
        // Empty when the path lacks "players" in lower case: the label then gets no new text,
        // although modelname still changes.
        std::optional<std::string> label;
    };
    const std::vector<Case> cases{
        {N("/q3/baseq3/models/players"), "None Selected", true, "None Selected"},
        {N("/q3/baseq3/models"), "None Selected", true, std::nullopt},
        {N("/q3/baseq3/models/players/sarge"), "sarge", false, "sarge"},
        {N("/q3/baseq3/models/players/sarge/old"), N("sarge/old"), false, N("sarge/old")},
        // Elsewhere: the last (L - playerslen - 1) characters, and the label only with "players".
        {N("/home/bob/my players/downloads/abc"), N("oads/abc"), false, N("oads/abc")},
        {N("/home/bob/Players/downloads/and/more"), N("s/and/more"), false, std::nullopt},
    };
    for (const Case& c : cases) {
        // A fresh state for each case, so that a name or length from the previous path cannot
        // satisfy the checks.
        SharedState state = WithBaseq3(N("/q3/baseq3"));
        EXPECT_EQ(state.playersdir, N("/q3/baseq3/models/players"));
        EXPECT_EQ(state.playerslen, 25);
        const coatsmith::ModelLabel label = coatsmith::ChangeModelFolder(c.path, state);
        EXPECT_EQ(state.modelname, c.modelname) << c.path;
        EXPECT_EQ(label.red, c.red) << c.path;
        EXPECT_EQ(label.text, c.label) << c.path;
        // The path's length is recorded even when the path selects no model.
        EXPECT_EQ(state.pathlen, static_cast<int>(c.path.size()));
    }
}

// Separators at the end of q3dir must be dropped before "models/players" is appended. If one were
// counted in playerslen, the cut would start a character late and "sarge" would come out as
// "arge". The root folder is the short case: "/models/players" has 15 characters, the model's path
// 21, and 21 - 15 - 1 leaves 5.
TEST(CoatsmithModelFolder, ABaseq3FolderEndingInASeparatorKeepsTheWholeModelName) {
    for (const auto& [q3dir, players] : std::vector<std::pair<std::string, std::string>>{
             {N("/q3/baseq3/"), N("/q3/baseq3/models/players")},
             {N("/q3/baseq3//"), N("/q3/baseq3/models/players")},
             {N("/"), N("/models/players")}}) {
        SharedState state = WithBaseq3(q3dir);
        EXPECT_EQ(state.playersdir, players);
        coatsmith::ChangeModelFolder(players + N("/sarge"), state);
        EXPECT_EQ(state.modelname, "sarge") << q3dir;
    }
}

// Keeps one state across several presses of Next, with temporary folders standing for the working
// folder and the shipped data. Members are built in the order of declaration, so the isolated home
// is in place before the state. The model's own folder is never created here: the cases create
// nothing but model files in work and data.
struct NextDesk {
    testsupport::IsolatedHome home;
    testsupport::TempDir work, data;
    SharedState state = WithBaseq3("/q3/baseq3");
    const std::string sarge = "/q3/baseq3/models/players/sarge";

    // The folder change has to come first, because Next works from the model name that
    // ChangeModelFolder leaves in the state.
    coatsmith::NextResult Next(const std::string& path, const std::string& typed) {
        coatsmith::ChangeModelFolder(path, state);
        return coatsmith::Next(path, typed, state, work.path(), data.path());
    }
};

TEST(CoatsmithNext, ChecksInOrderWithTheirMessages) {
    NextDesk desk;
    // No model opened: nothing at all.
    coatsmith::NextResult result = desk.Next("/q3/baseq3/models/players", "red");
    // The typed name "red" would be acceptable, so the silent refusal comes from the model being
    // "None Selected".
    EXPECT_FALSE(result.go);
    EXPECT_FALSE(result.message);

    // No model file and no name: the model file's message comes first.
    result = desk.Next(desk.sarge, "");
    EXPECT_FALSE(result.go);
    ASSERT_TRUE(result.message);
    EXPECT_EQ(result.message->caption, "Model config file not found");
    EXPECT_EQ(result.message->text, "Error encountered while trying to open sarge.cfg");

    // With this file present the first check passes and the calls below reach the check of the
    // name. It holds the three kinds of line: a part (":"), an image ("#") and a marker line that
    // starts with the part's and the image's codes.
    WriteFile(desk.work / "sarge.cfg", ":01head\r\n#01Face\r\n0101h_head,x/\r\n");
    // One blank is refused like an empty name, but two blanks are accepted below and stored as
    // typed, so the name must not be trimmed before this check.
    for (const std::string typed : {"", " "}) {
        result = desk.Next(desk.sarge, typed);
        EXPECT_FALSE(result.go);
        ASSERT_TRUE(result.message);
        EXPECT_EQ(result.message->caption, "No name");
        EXPECT_EQ(result.message->text, "Please type a name for your skin ");
    }

    // A name of two blanks is a name.
    result = desk.Next(desk.sarge, "  ");
    EXPECT_TRUE(result.go);
    EXPECT_FALSE(result.message);
    // A successful Next leaves the skin's name and the model file's relative name in the state,
    // while the parsed entries come back in the result.
    EXPECT_EQ(desk.state.skinname, "  ");
    EXPECT_EQ(desk.state.modelcfg, "sarge.cfg");
    EXPECT_EQ(result.model.entries.filenames[0], "head");
}

// The typed name becomes part of file names such as "head_red baron.skin", so separators, "..",
// control characters and wildcards are refused. Both kinds of slash are refused on either system.
TEST(CoatsmithNext, SkinNamesThatAreNoFileNamesAreRefused) {
    NextDesk desk;
    WriteFile(desk.work / "sarge.cfg", ":01head\r\n");
    for (const std::string typed : {"../evil", "a/b", "a\\b", "..", "tab\there", "what?", "a*"}) {
        const coatsmith::NextResult result = desk.Next(desk.sarge, typed);
        EXPECT_FALSE(result.go) << typed;
        ASSERT_TRUE(result.message) << typed;
        EXPECT_NE(result.message->text.find("cannot be used"), std::string::npos);
    }
    // Blanks and dots inside a name are fine; ".." as the whole name is not.
    EXPECT_TRUE(desk.Next(desk.sarge, "Red Baron 2.0").go);

    // The model file's part names become file names too.
    WriteFile(desk.work / "sarge.cfg", ":01../../head\r\n");
    // "red" passes the check of the name, so this refusal can come only from the part name. It
    // also shows that the model file is read anew at each Next, since the call before accepted the
    // earlier contents.
    const coatsmith::NextResult result = desk.Next(desk.sarge, "red");
    EXPECT_FALSE(result.go);
    ASSERT_TRUE(result.message);
    EXPECT_EQ(result.message->text, (desk.work / "sarge.cfg").string() +
                                        ": the part name \"../../head\" cannot be used as part "
                                        "of a file name.");
}

// A question is not a refusal: go stays true, and it is up to the caller to ask before moving on.
TEST(CoatsmithNext, AsksBeforeANameOfTheModelsOwnSkins) {
    NextDesk desk;
    WriteFile(desk.work / "sarge.cfg", ":01head\r\n");
    // The comparison ignores case, as "Blue" and "DEFAULT" show, but the question quotes the name
    // as it was typed.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"red", "The name \"red\" is that of sarge's own skin for the red team: a skin of that "
                "name takes its place in the game. Use the name anyway?"},
        {"Blue", "The name \"Blue\" is that of sarge's own skin for the blue team: a skin of "
                 "that name takes its place in the game. Use the name anyway?"},
        {"DEFAULT", "The name \"DEFAULT\" is that of sarge's own default skin, which players "
                    "wear unless they name another: a skin of that name takes its place in the "
                    "game. Use the name anyway?"},
    };
    for (const auto& [typed, question] : cases) {
        const coatsmith::NextResult result = desk.Next(desk.sarge, typed);
        EXPECT_TRUE(result.go) << typed;
        ASSERT_TRUE(result.question) << typed;
        EXPECT_EQ(result.question->caption, "coatsmith");
        EXPECT_EQ(result.question->text, question);
    }
    // The whole name has to match; beginning with "red" is not enough.
    EXPECT_FALSE(desk.Next(desk.sarge, "red baron").question);
}

TEST(CoatsmithNext, ModelFilesAreFoundInTheWorkingFolderFirstThenInTheShippedData) {
    NextDesk desk;
    WriteFile(desk.data / "sarge.cfg", ":01shipped\r\n");
    EXPECT_EQ(desk.Next(desk.sarge, "red").model.entries.filenames[0], "shipped");
    // Both folders now hold a sarge.cfg, and the one in the working folder wins.
    WriteFile(desk.work / "sarge.cfg", ":01own\r\n");
    EXPECT_EQ(desk.Next(desk.sarge, "red").model.entries.filenames[0], "own");

    // A sub-folder of a model looks for its file under the relative name.
    fs::create_directory(desk.work / "sarge");
    // The model name is "sarge/old" here, so the file looked for is sarge/old.cfg below the
    // working folder, not old.cfg beside sarge.cfg.
    WriteFile(desk.work / "sarge" / "old.cfg", ":01older\r\n");
    EXPECT_EQ(desk.Next(desk.sarge + "/old", "red").model.entries.filenames[0], "older");
}

// Parts and images fill separate tables in the order of their lines, up to 16 of each. "#" is too
// short to hold a code and is skipped with a note; "ignored" begins with neither mark and is
// passed over without one.
TEST(CoatsmithModelEntries, FillTheirTablesAndSayOnceWhatDidNotFit) {
    std::vector<std::string> lines{":01head", "#", "ignored", "#aaFirst", ":02upper"};
    // Together with "#aaFirst" this makes 18 images, two more than the table holds.
    for (int i = 0; i < 17; ++i)
        lines.push_back("#" + std::to_string(10 + i) + "image " + std::to_string(i));
    const coatsmith::ModelEntries entries = coatsmith::ReadModelEntries(lines, "m.cfg");
    EXPECT_EQ(entries.filecodes[0], "01");
    EXPECT_EQ(entries.filenames[1], "upper");
    EXPECT_EQ(entries.filecodes[2], "");
    EXPECT_EQ(entries.imagecodes[0], "aa");
    EXPECT_EQ(entries.imagenames[0], "First");
    // Slot 0 holds "aa", so the loop's images start at slot 1 and i = 14, code "24", takes slot
    // 15. Codes "25" and "26" find no room.
    EXPECT_EQ(entries.imagecodes[15], "24");
    EXPECT_EQ(entries.note, "m.cfg holds more than 16 entries of a kind; only the first 16 are "
                            "used. It has entry lines shorter than three characters, which are "
                            "skipped.");
    // The note is empty when everything fitted, so callers can test it for something to show.
    EXPECT_EQ(coatsmith::ReadModelEntries({":01head"}, "m.cfg").note, "");
}

// The prompts of the image window for models of 0 to 3 images, OK after OK.
TEST(CoatsmithImagePrompts, CountTheImagesWithTheirBlanks) {
    struct Case {
        std::vector<std::string> lines;
        std::vector<std::string> prompts;
    };
    // The uneven blanks are part of the expected text: the first prompt has one before "(File",
    // the later ones have none. A model of one image or none gets the short prompt without a
    // count.
    const std::vector<Case> cases{
        {{":01head"}, {"Please select the image file for the m models "}},
        {{"#01Face"}, {"Please select the image file for the m models Face"}},
        {{"#01Face", "#02Body"},
         {"This model requires 2 image files. Please select the image file for the m models "
          "Face (File  1 of  2).",
          "This model requires 2 image files. Please select the image file for the m models "
          "Body(File  2 of  2)."}},
        {{"#01d", "#02e", "#03f"},
         {"This model requires 3 image files. Please select the image file for the m models d "
          "(File  1 of  3).",
          "This model requires 3 image files. Please select the image file for the m models "
          "e(File  2 of  3).",
          "This model requires 3 image files. Please select the image file for the m models "
          "f(File  3 of  3)."}},
    };
    for (const Case& c : cases) {
        SharedState state;
        state.modelname = "m";
        int imagecount = 0;
        std::vector<std::string> prompts{coatsmith::OpenImageChoice(
            coatsmith::ReadModelEntries(c.lines, "m.cfg"), state, imagecount)};
        // imagecount is the number of images only from two upwards; for a single image it stays 0,
        // as for none.
        EXPECT_EQ(imagecount, c.prompts.size() > 1 ? static_cast<int>(c.prompts.size()) : 0);
        // One OK per turn. With three images, file0 and file1 bring the second and third prompts
        // and file2 reports allChosen; with no image the very first OK already does.
        for (int n = 0;; ++n) {
            const coatsmith::ImageChosen chosen =
                coatsmith::ChooseImage("file" + std::to_string(n) + ".tga", imagecount, state);
            if (chosen.allChosen) break;
            prompts.push_back(chosen.prompt);
        }
        EXPECT_EQ(prompts, c.prompts);
        // A model without images still counts one chosen file, so imagesdone matches the number of
        // prompts, not of image entries.
        EXPECT_EQ(state.imagesdone, static_cast<int>(c.prompts.size()));
        EXPECT_EQ(state.imagefiles[0], "file0.tga");
    }
}

// The second model has fewer entries than the first, so slot 1 must be emptied, not just left
// unwritten. A code left there would make the skin writer produce an "upper" file for a model that
// has no such part.
TEST(CoatsmithImagePrompts, ASecondModelLeavesNothingOfTheFirstInTheTables) {
    SharedState state;
    int imagecount = 0;
    (void)coatsmith::OpenImageChoice(
        coatsmith::ReadModelEntries({":01head", ":02upper", "#01a", "#02b"}, "a.cfg"), state,
        imagecount);
    (void)coatsmith::OpenImageChoice(coatsmith::ReadModelEntries({":01lower"}, "b.cfg"), state,
                                     imagecount);
    EXPECT_EQ(state.filecodes[1], "");
    EXPECT_EQ(state.filenames[1], "");
    // An unused image slot is marked "##" in the state, whereas unused part slots are empty
    // strings.
    EXPECT_EQ(state.imagecodes[0], "##");
    EXPECT_EQ(state.imagenames[0], "");
    EXPECT_EQ(state.imagesdone, 0);
}

} // namespace

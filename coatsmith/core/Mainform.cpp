// SPDX-License-Identifier: GPL-3.0-or-later
#include "coatsmith/core/Mainform.h"

#include "coatsmith/core/GameFolders.h"
#include "game/Game.h"
#include "platform/Paths.h"

namespace coatsmith {

namespace {

// Turns the folder opened in the model list into a model name and checks what is needed before the
// images can be chosen. StartModelSelection must run first, as it stores playersdir and its
// length; ChangeModelFolder then measures each opened path against that length and stores pathlen
// and modelname, which ModelSelected and Next read back from the shared state. Next stops at the
// first check that fails and leaves go false.
constexpr std::string_view MessageCaption = "coatsmith";

// What a skin of the same name would take the place of.
std::string OwnSkin(const GameSkin& skin, const std::string& modelname) {
    // Exact comparison is enough, because GameSkinNamed returns the game's own constants for these
    // three names however the user typed them.
    if (skin.name == game::DefaultSkin)
        return modelname + "'s own default skin, which players wear unless they name another";
    if (skin.name == game::RedTeamSkin) return modelname + "'s own skin for the red team";
    if (skin.name == game::BlueTeamSkin) return modelname + "'s own skin for the blue team";
    return "a skin of " + modelname + "'s own in " +
           platform::TextOf(platform::PathFromText(skin.package).filename());
}

} // namespace

std::string PlayersFolder(std::string_view q3dir) {
    auto separator = [](char c) { return c == '/' || c == '\\'; };
    // Stopping at one character keeps the root folder "/" from becoming empty, while
    // "/q3/baseq3//" is cut to "/q3/baseq3".
    while (q3dir.size() > 1 && separator(q3dir.back()))
        q3dir.remove_suffix(1);
    const std::string players = platform::JoinPath(game::ModelsFolder, game::PlayersFolder);
    // The root keeps its one separator, as the folder list names the folders below it.
    if (q3dir.size() == 1 && separator(q3dir[0])) return std::string(q3dir) + players;
    return platform::JoinPath(q3dir, players);
}

std::string ModelFolder(const SharedState& state) {
    return platform::JoinPath(state.playersdir, state.modelname);
}

void StartModelSelection(SharedState& state, std::string workingFolder) {
    state.startdir = std::move(workingFolder);
    // q3dir must already hold the configured folder, and playersdir must be set before its length
    // is taken below.
    state.playersdir = PlayersFolder(state.q3dir);
    state.playerslen = static_cast<int>(state.playersdir.size());
}

ModelLabel ChangeModelFolder(std::string_view path, SharedState& state) {
    const bool players = path.find("players") != std::string_view::npos;
    const int length = static_cast<int>(path.size());
    state.pathlen = length;
    ModelLabel label{false, std::nullopt};
    // The extra 1 is the separator after playersdir. With playersdir "/q3/baseq3/models/players"
    // (25 characters) and path "/q3/baseq3/models/players/sarge" (31), n is 5 and the name is
    // "sarge"; a sub-folder model keeps its inner separator, as in "sarge/blue". The text before
    // the name is not compared, so the path must be spelled as playersdir is.
    const int n = length > state.playerslen ? length - state.playerslen - 1 : 0;
    state.modelname = std::string(path.substr(path.size() - static_cast<size_t>(n)));
    // The players folder itself, or a shorter path, has no model below it.
    if (state.playerslen >= length) {
        state.modelname = NoModel;
        label.red = true;
    }
    // For a folder without "players" the label text stays unset, although modelname has changed in
    // the state.
    if (players) label.text = state.modelname;
    return label;
}

bool ModelSelected(std::string_view path, const SharedState& state) {
    // pathlen is what ChangeModelFolder stored last, not the length of this path, so that call
    // must come first for the same folder.
    return path.find("players") != std::string_view::npos && state.pathlen > state.playerslen;
}

std::string ModelConfigName(std::string_view modelname) {
    return std::string(modelname) + std::string(ModelConfigExtension);
}

std::optional<std::string> SkinNameProblem(std::string_view name) {
    auto problem = [&](std::string_view what) {
        return "The skin name \"" + std::string(name) +
               "\" cannot be used: it becomes part of file names, which cannot hold " +
               std::string(what) + ".";
    };
    if (name.find_first_of("/\\") != std::string_view::npos) return problem("a / or \\");
    // Two dots are refused anywhere in the name, so "a..b" fails as well.
    if (name.find("..") != std::string_view::npos) return problem("\"..\"");
    // The unsigned type matters: bytes of 0x80 and above, as in UTF-8 letters, would be negative
    // in a signed char and be refused as control characters.
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7F) return problem("control characters");
    if (name.find_first_of("<>:\"|?*") != std::string_view::npos)
        return problem("any of < > : \" | ? *");
    return std::nullopt;
}

NextResult Next(std::string_view path, std::string typed, SharedState& state,
                const std::filesystem::path& workingFolder,
                const std::filesystem::path& dataFolder) {
    NextResult result;
    if (!ModelSelected(path, state)) return result;
    // modelcfg and skinname are stored before the checks, so they stay changed in the state even
    // when Next then refuses to go on.
    state.modelcfg = ModelConfigName(state.modelname);
    state.skinname = std::move(typed);
    const std::filesystem::path found = FindModelConfig(workingFolder, dataFolder, state.modelcfg);
    if (found.empty()) {
        result.message = {"Model config file not found",
                          "Error encountered while trying to open " + state.modelcfg};
        return result;
    }
    if (state.skinname.empty() || state.skinname == " ") {
        result.message = {"No name", "Please type a name for your skin "};
        return result;
    }
    // SkinNameProblem accepts an empty name, which is why the test for a missing name comes before
    // it.
    if (std::optional<std::string> problem = SkinNameProblem(state.skinname)) {
        result.message = {std::string(MessageCaption), *problem};
        return result;
    }
    platform::Result<std::vector<std::string>> lines = ReadModelConfig(found);
    if (!lines) {
        result.message = {std::string(MessageCaption), lines.error()};
        return result;
    }
    ModelEntries& entries = result.model.entries;
    entries = ReadModelEntries(*lines, state.modelcfg);
    // The lines are moved only after ReadModelEntries has read them.
    result.model.lines = std::move(*lines);
    // Entries fill the table from slot 0 without gaps, so the first empty code ends the used ones.
    // Part names come from the model file and must meet the same rules as the typed name.
    for (size_t slot = 0; slot < TableSize && !entries.filecodes[slot].empty(); ++slot)
        if (SkinNameProblem(entries.filenames[slot])) {
            result.message = {std::string(MessageCaption),
                              found.string() + ": the part name \"" + entries.filenames[slot] +
                                  "\" cannot be used as part of a file name."};
            return result;
        }
    // A note about skipped entries does not stop Next: the message is then shown with go set.
    if (!entries.note.empty()) result.message = {std::string(MessageCaption), entries.note};
    if (std::optional<GameSkin> own =
            GameSkinNamed(GameFolders(state.q3dir), state.modelname, state.skinname))
        result.question = {std::string(MessageCaption),
                           "The name \"" + state.skinname + "\" is that of " +
                               OwnSkin(*own, state.modelname) +
                               ": a skin of that name takes its place in the game. Use the name "
                               "anyway?"};
    // go is set even when a question is pending, so the caller must ask it and go on only after
    // Yes.
    result.go = true;
    return result;
}

} // namespace coatsmith

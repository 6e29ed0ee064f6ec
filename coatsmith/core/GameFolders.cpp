// SPDX-License-Identifier: GPL-3.0-or-later
#include "coatsmith/core/GameFolders.h"

#include "coatsmith/core/Package.h"
#include "game/Game.h"
#include "platform/Ascii.h"
#include "platform/Paths.h"
#include "platform/ZipReader.h"

#include <algorithm>
#include <system_error>

namespace fs = std::filesystem;

namespace coatsmith {

namespace {

// Works out which folders and packages the game reads for one baseq3 folder, and whether a skin
// name is already taken by the model there. GameFolders lists the folders with the strongest
// first, GamePackages walks that list backwards so that later packages override earlier ones, and
// GameSkinNamed searches the skin files named in them. This code keeps no state between calls, and
// a folder or package that cannot be read adds nothing instead of raising an error.
bool SameFile(const fs::path& a, const fs::path& b) {
    std::error_code ec;
    // With an error code given, equivalent returns false on failure instead of throwing, so a path
    // that does not exist matches nothing.
    return fs::equivalent(a, b, ec);
}

// "<part>_<skin>.skin" of one of the model's parts: the skin's name, else empty.
std::string SkinOf(std::string_view file) {
    const size_t extension = game::SkinExtension.size();
    // A name that is nothing but the extension is refused too, and the length test keeps the
    // substr offset from wrapping below zero.
    if (file.size() <= extension || !platform::EqualIgnoringAsciiCase(
                                        file.substr(file.size() - extension), game::SkinExtension))
        return {};
    file.remove_suffix(extension);
    // With "head" as a part, head_red.skin has become head_red here, the character at index 4 is
    // the underscore, and "red" is returned. A bare "head_" has no skin name after it and fails
    // the length test, which also keeps the index in range.
    for (std::string_view part : game::ModelParts)
        if (file.size() > part.size() + 1 && platform::StartsWithIgnoringAsciiCase(file, part) &&
            file[part.size()] == '_')
            return std::string(file.substr(part.size() + 1));
    return {};
}

struct Skin {
    std::string name;
    fs::path package;
};

// The skins of the model in the packages, in the packages' order.
std::vector<Skin> PackagedSkins(const std::vector<fs::path>& packages,
                                const std::string& modelname) {
    const std::string folder = std::string(game::ModelsFolder) + "/" +
                               std::string(game::PlayersFolder) + "/" + modelname + "/";
    std::vector<Skin> skins;
    for (const fs::path& package : packages) {
        // A package that cannot be read is passed over, as the game passes over it.
        platform::Result<std::vector<std::string>> names = platform::ReadZipNames(package);
        if (!names) continue;
        for (const std::string& name : *names) {
            // Only files directly in the model's folder count: a further "/" after the prefix
            // means a sub-folder, which is a model of its own.
            if (!platform::StartsWithIgnoringAsciiCase(name, folder) ||
                name.find('/', folder.size()) != std::string::npos)
                continue;
            // The prefix test above guarantees that the name is at least as long as the folder, so
            // substr cannot throw. A skin is added once for each part file that names it, so
            // duplicates are normal.
            if (std::string skin = SkinOf(std::string_view(name).substr(folder.size()));
                !skin.empty())
                skins.push_back({std::move(skin), package});
        }
    }
    return skins;
}

} // namespace

std::vector<game::GameRoot> HomeBaseFolders() {
    std::vector<game::GameRoot> homes = game::PlayerHomes();
    std::erase_if(homes, [](const game::GameRoot& home) {
        std::error_code ec;
        return !fs::is_directory(home.BaseGameFolder(), ec);
    });
    return homes;
}

std::vector<fs::path> GameFolders(const std::string& q3dir) {
    // The chosen folder goes in without a check that it exists, so the list is never empty and
    // callers may use front().
    std::vector<fs::path> folders{platform::PathFromText(q3dir)};
    for (const game::GameRoot& home : game::PlayerHomes()) {
        if (!SameFile(home.BaseGameFolder(), folders.front())) continue;
        for (const game::GameRoot& installed : game::Installations()) {
            const fs::path base = installed.BaseGameFolder();
            std::error_code ec;
            // Comparing baseGame keeps out the installed folders of other games, whose models this
            // home does not use.
            if (installed.baseGame == home.baseGame && fs::is_directory(base, ec))
                folders.push_back(base);
        }
        // One matching home is enough; going on could add the same installed folders again.
        break;
    }
    return folders;
}

std::vector<fs::path> GamePackages(const std::vector<fs::path>& folders) {
    std::vector<fs::path> packages;
    // The last folder's packages are overridden by all the others.
    const std::vector<fs::path> lowestFirst(folders.rbegin(), folders.rend());
    for (const fs::path& folder : lowestFirst) {
        std::vector<fs::path> here;
        std::error_code ec;
        // A failed increment sets the error code and ends the loop, so the packages found up to
        // then are kept.
        for (fs::directory_iterator it(folder, ec); !ec && it != fs::directory_iterator();
             it.increment(ec))
            if (platform::EqualIgnoringAsciiCase(it->path().extension().string(),
                                                 game::PackageExtension))
                here.push_back(it->path());
        // Directory iteration has no defined order, so the override order within a folder depends
        // on this sort.
        std::sort(here.begin(), here.end());
        // A package reached again keeps its first, weaker place in the list.
        for (fs::path& package : here)
            if (std::none_of(packages.begin(), packages.end(),
                             [&](const fs::path& known) { return SameFile(known, package); }))
                packages.push_back(std::move(package));
    }
    return packages;
}

std::optional<GameSkin> GameSkinNamed(const std::vector<fs::path>& folders,
                                      const std::string& modelname, const std::string& skinname) {
    // These names are answered before any package is opened, with an empty package and the game's
    // own spelling, which OwnSkin compares exactly.
    for (std::string_view always : {game::DefaultSkin, game::RedTeamSkin, game::BlueTeamSkin})
        if (platform::EqualIgnoringAsciiCase(skinname, always))
            return GameSkin{std::string(always), {}};
    std::string slashed = modelname; // as packages name folders
    std::replace(slashed.begin(), slashed.end(), '\\', '/');
    const std::string ownPackage = PackageName(skinname);
    // The first match in package order is returned, so when several packages hold the skin, the
    // weakest of them is named.
    for (const Skin& skin : PackagedSkins(GamePackages(folders), slashed))
        if (platform::EqualIgnoringAsciiCase(skin.name, skinname) &&
            !platform::EqualIgnoringAsciiCase(skin.package.filename().string(), ownPackage))
            return GameSkin{skin.name, skin.package.string()};
    return std::nullopt;
}

} // namespace coatsmith

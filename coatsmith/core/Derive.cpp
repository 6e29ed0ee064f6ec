// SPDX-License-Identifier: GPL-3.0-or-later
#include "coatsmith/core/Derive.h"

#include "coatsmith/core/GameFolders.h"
#include "coatsmith/core/Mainform.h"
#include "coatsmith/core/State.h"
#include "game/Game.h"
#include "platform/Ascii.h"
#include "platform/AtomicFile.h"
#include "platform/Paths.h"
#include "platform/TextLines.h"
#include "platform/ZipReader.h"

#include <algorithm>
#include <map>
#include <system_error>

namespace fs = std::filesystem;

namespace coatsmith {

namespace {

constexpr std::string_view DefaultSuffix = "_default.skin";
constexpr size_t MaxSkinFileSize = 1 << 20;

// The part of a default skin file's name, or empty when the name is not one.
std::string PartOf(std::string_view name) {
    const std::string lower = platform::ToAsciiLower(name);
    if (lower.size() <= DefaultSuffix.size() || !lower.ends_with(DefaultSuffix)) return {};
    return lower.substr(0, lower.size() - DefaultSuffix.size());
}

// The images a skin names by their files; any other texture is a shader of the game's.
bool IsImageFile(std::string_view file) {
    const std::string lower = platform::ToAsciiLower(file);
    for (std::string_view extension : {".tga", ".jpg", ".jpeg", ".png"})
        if (lower.size() > extension.size() && lower.ends_with(extension)) return true;
    return false;
}

std::string Code(char kind, size_t slot) {
    return {kind, "0123456789ABCDEF"[slot]};
}

std::vector<DefaultSkin> SkinsInFolder(const fs::path& folder) {
    std::vector<DefaultSkin> skins;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec); !ec && it != fs::directory_iterator();
         it.increment(ec)) {
        const std::string part = PartOf(it->path().filename().string());
        if (part.empty() || !it->is_regular_file(ec)) continue;
        if (platform::Result<std::string> text =
                platform::ReadWholeFile(it->path(), MaxSkinFileSize))
            skins.push_back({part, std::move(*text)});
    }
    std::sort(skins.begin(), skins.end(),
              [](const DefaultSkin& a, const DefaultSkin& b) { return a.part < b.part; });
    return skins;
}

// The default skin files of the model in the packages, a later package overriding an earlier one
// as in the game, and the packages they came from: by name in `q3dir`, else by path.
std::vector<DefaultSkin> SkinsInPackages(const std::vector<fs::path>& packages,
                                         const fs::path& q3dir, const std::string& modelname,
                                         std::string& from) {
    const std::string prefix =
        platform::ToAsciiLower(std::string(game::ModelsFolder) + "/" +
                               std::string(game::PlayersFolder) + "/" + modelname + "/");
    auto wanted = [&](std::string_view name) {
        const std::string lower = platform::ToAsciiLower(name);
        return lower.starts_with(prefix) && lower.find('/', prefix.size()) == std::string::npos &&
               !PartOf(lower.substr(prefix.size())).empty();
    };
    std::map<std::string, std::string> byPart;
    for (const fs::path& package : packages) {
        // A package that cannot be read is passed over, as the game passes over it.
        platform::Result<std::vector<platform::ZipEntry>> entries =
            platform::ReadZipEntries(package, MaxSkinFileSize, wanted);
        if (!entries || entries->empty()) continue;
        for (platform::ZipEntry& entry : *entries)
            byPart[PartOf(entry.name.substr(prefix.size()))] = std::move(entry.bytes);
        std::error_code ec;
        const bool inBaseq3 = fs::equivalent(package.parent_path(), q3dir, ec);
        from += (from.empty() ? "" : ", ") +
                (inBaseq3 ? package.filename().string() : package.string());
    }
    std::vector<DefaultSkin> skins;
    skins.reserve(byPart.size());
    for (auto& [part, text] : byPart)
        skins.push_back({part, std::move(text)});
    return skins;
}

std::string Listed(const std::vector<std::string>& items) {
    std::string list;
    for (const std::string& item : items)
        list += (list.empty() ? "" : ", ") + item;
    return list;
}

} // namespace

DerivedModel DeriveFromSkins(const std::vector<DefaultSkin>& skins, const std::string& modelname) {
    DerivedModel model;
    std::vector<std::string> fileEntries, imageEntries, content;
    std::vector<std::string> textures; // lower-case file names, in the order they are met
    const std::string folder = std::string(game::ModelsFolder) + "/" +
                               std::string(game::PlayersFolder) + "/" + modelname + "/";
    bool tooMany = false;
    for (const DefaultSkin& skin : skins) {
        if (fileEntries.size() == TableSize) {
            tooMany = true;
            break;
        }
        const std::string fileCode = Code('F', fileEntries.size());
        fileEntries.push_back(":" + fileCode + skin.part);
        for (const std::string& raw : platform::SplitLines(skin.text)) {
            const std::string line(platform::TrimBlanks(raw));
            if (line.empty()) continue;
            // "surface,texture": the texture becomes the image the user chooses; a line with no
            // image (the tag_ lines, and shaders such as "null" that hide a surface) is kept as it
            // stands.
            const size_t comma = line.find(',');
            const std::string texture(
                comma == std::string::npos
                    ? ""
                    : platform::TrimBlanks(std::string_view(line).substr(comma + 1)));
            const size_t slash = texture.find_last_of("/\\");
            const std::string file =
                slash == std::string::npos ? texture : texture.substr(slash + 1);
            if (!IsImageFile(file)) {
                content.push_back(fileCode + "--" + line);
                continue;
            }
            size_t image =
                std::find(textures.begin(), textures.end(), platform::ToAsciiLower(file)) -
                textures.begin();
            if (image == textures.size()) {
                if (textures.size() == TableSize) {
                    // No slot is left: the skin keeps the model's own texture there.
                    tooMany = true;
                    content.push_back(fileCode + "--" + line);
                    continue;
                }
                textures.push_back(platform::ToAsciiLower(file));
                imageEntries.push_back("#" + Code('I', image) + file);
            }
            content.push_back(
                fileCode + Code('I', image) +
                std::string(platform::TrimBlanks(std::string_view(line).substr(0, comma))) + "," +
                folder);
        }
    }
    std::vector<std::string> lines = fileEntries;
    lines.insert(lines.end(), imageEntries.begin(), imageEntries.end());
    lines.insert(lines.end(), content.begin(), content.end());
    model.text = platform::JoinLinesCrLf(lines);
    model.skinFiles = fileEntries.size();
    model.images = imageEntries.size();
    if (tooMany)
        model.note = "The model has more than " + std::to_string(TableSize) +
                     " skin files or textures; only the first " + std::to_string(TableSize) +
                     " of each can be chosen.";
    return model;
}

platform::Result<DerivedModel> DeriveModelConfig(const std::vector<fs::path>& folders,
                                                 const std::string& modelname) {
    std::string slashed = modelname; // as packages and skin files name folders
    std::replace(slashed.begin(), slashed.end(), '\\', '/');
    // The engine takes a loose file before a packaged one, the chosen folder's first.
    std::vector<std::string> modelFolders, folderNames;
    for (const fs::path& folder : folders) {
        modelFolders.push_back(
            platform::JoinPath(PlayersFolder(platform::TextOf(folder)), modelname));
        folderNames.push_back(platform::TextOf(folder));
        std::vector<DefaultSkin> skins = SkinsInFolder(platform::PathFromText(modelFolders.back()));
        if (skins.empty()) continue;
        DerivedModel model = DeriveFromSkins(skins, slashed);
        model.from = modelFolders.back();
        return model;
    }
    std::string from;
    const std::vector<DefaultSkin> skins =
        SkinsInPackages(GamePackages(folders), folders.front(), slashed, from);
    if (skins.empty())
        return platform::Failure{
            "No default skin (<part>" + std::string(DefaultSuffix) + ") of the model " + modelname +
            " was found in " + Listed(modelFolders) + " or in the " +
            std::string(game::PackageExtension) + " packages of " + Listed(folderNames) + "."};
    DerivedModel model = DeriveFromSkins(skins, slashed);
    model.from = from;
    return model;
}

platform::Status WriteModelConfig(const fs::path& path, const std::string& text) {
    std::error_code ec;
    if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
    return platform::WriteFileAtomically(path, text);
}

} // namespace coatsmith

// SPDX-License-Identifier: GPL-3.0-or-later
#include "gamerack/core/ModFolders.h"

#include "game/Engines.h"
#include "game/Game.h"
#include "platform/Ascii.h"
#include "platform/File.h"
#include "platform/Paths.h"
#include "platform/TextLines.h"

#include <algorithm>
#include <system_error>

namespace fs = std::filesystem;

namespace gamerack {

namespace {

constexpr std::string_view DescriptionFile = "description.txt";

// One package is enough, so the search stops at the first. A folder that cannot be opened counts
// as holding none. A file named just ".pk3" has no extension for std::filesystem and does not
// count.
bool HoldsPackage(const fs::path& folder) {
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        if (platform::EqualIgnoringAsciiCase(it->path().extension().string(),
                                             game::PackageExtension) &&
            it->is_regular_file(error))
            return true;
    return false;
}

// As the engine's mod menu reads it: its first bytes, here up to the end of the first line.
std::string Description(const fs::path& folder) {
    platform::Io<platform::File> file =
        platform::File::Open(folder / DescriptionFile, platform::OpenMode::Read);
    // A missing or unreadable file gives an empty text, which lets ModFoldersIn take the
    // description from a later place.
    if (!file) return {};
    std::string text(DescriptionLength, '\0');
    platform::Io<std::size_t> read = file.value.ReadAt(text.data(), text.size(), 0);
    if (!read) return {};
    // The view is given its length of 3 so that the NUL is among the characters searched for. If
    // none is found, find_first_of returns npos and the number of bytes read decides. "Rocket
    // Arena" and a line end is cut to 12 bytes.
    text.resize(std::min(read.value, text.find_first_of(std::string_view("\r\n\0", 3))));
    return std::string(platform::TrimBlanks(text));
}

} // namespace

std::vector<ModFolder> ModFoldersIn(const std::vector<fs::path>& places) {
    std::vector<ModFolder> mods;
    for (const fs::path& place : places) {
        std::error_code error;
        // Each increment sets the error code anew, so an entry that could not be examined is
        // passed over, while a failed step ends this place only and the next one is still read.
        for (fs::directory_iterator it(place, error), end; !error && it != end;
             it.increment(error)) {
            const std::string name = it->path().filename().string();
            // The tests on the name come first, which spares hidden folders and base games the
            // disk access of the other two.
            if (name.starts_with('.') || game::IsBaseGameFolder(name) || !it->is_directory(error) ||
                !HoldsPackage(it->path()))
                continue;
            // Names are compared exactly here: "osp" and "OSP" stay two mods, as they can be two
            // folders where the file system tells cases apart.
            auto known = std::ranges::find(mods, name, &ModFolder::folder);
            if (known == mods.end())
                mods.push_back({name, Description(it->path()), it->path()});
            else if (known->description.empty())
                known->description = Description(it->path());
        }
    }
    // Names that differ only in case are ordered by their exact spelling, so the list does not
    // depend on the order in which the folders were read.
    std::ranges::sort(mods, [](const ModFolder& a, const ModFolder& b) {
        const std::string lowerA = platform::ToAsciiLower(a.folder),
                          lowerB = platform::ToAsciiLower(b.folder);
        return lowerA != lowerB ? lowerA < lowerB : a.folder < b.folder;
    });
    return mods;
}

std::vector<ModFolder> ModFolders(std::string_view gamePath) {
    std::vector<fs::path> places;
    for (const game::GameRoot& home : game::PlayerHomes())
        places.push_back(home.folder);
    // A bare program name such as quake3.exe has no parent folder; it adds no place.
    if (fs::path gameFolder = platform::PathFromText(gamePath).parent_path(); !gameFolder.empty())
        places.push_back(std::move(gameFolder));
    for (const game::GameRoot& installed : game::Installations())
        places.push_back(installed.folder);
    return ModFoldersIn(places);
}

} // namespace gamerack

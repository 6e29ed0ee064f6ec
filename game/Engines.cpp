// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/Engines.h"

#include "game/Game.h"
#include "platform/Ascii.h"
#include "platform/Folders.h"

#include <array>
#include <system_error>

namespace fs = std::filesystem;

namespace game {

namespace {

inline constexpr std::string_view OpenArenaBaseGame = "baseoa";

// Home and UserData stand for a folder that Base looks up at run time; Root marks a row whose
// folder is already absolute and needs no base.
enum class Under { Home, UserData, Root };

// The views point at string literals and constants, so the copies that Existing puts into a
// GameRoot stay valid for the whole run.
struct Place {
    std::string_view engine;
    Under under;
    std::string_view folder;
    std::string_view baseGame;
};

#ifdef _WIN32
// ioquake3 and OpenArena keep the player's files in %APPDATA% on Windows.
inline constexpr std::array HomePlaces{
    Place{"ioquake3", Under::UserData, "Quake3", BaseFolder},
    Place{"OpenArena", Under::UserData, "OpenArena", OpenArenaBaseGame},
};
// With no rows Existing returns an empty vector, so Installations needs no branch for Windows.
inline constexpr std::array<Place, 0> InstallPlaces{};
#else
// The order of the rows is the order of the result. Where two rows lead to one folder, the earlier
// row gives the engine name and the path that are kept.
inline constexpr std::array HomePlaces{
    Place{"ioquake3", Under::Home, ".q3a", BaseFolder}, // Quake3e too
    // ioquake3's home under XDG_DATA_HOME: its Flatpak inside its sandbox, and builds that
    // follow the base directory rules.
    Place{"ioquake3", Under::UserData, "q3a", BaseFolder},
    Place{"ioquake3 (Flatpak)", Under::Home, ".var/app/org.ioquake3.ioquake3/data/q3a", BaseFolder},
    Place{"OpenArena", Under::Home, ".openarena", OpenArenaBaseGame},
};
inline constexpr std::array InstallPlaces{
    Place{"ioquake3", Under::Root, "/usr/lib/quake3/base", BaseFolder},
    Place{"ioquake3", Under::Root, "/usr/share/games/quake3", BaseFolder},
    Place{"ioquake3", Under::Root, "/usr/lib/ioquake3", BaseFolder},
    Place{"ioquake3", Under::Root, "/usr/local/games/quake3", BaseFolder},
    Place{"OpenArena", Under::Root, "/usr/lib/openarena", OpenArenaBaseGame},
    Place{"OpenArena", Under::Root, "/usr/lib/openarena-server", OpenArenaBaseGame},
    Place{"OpenArena", Under::Root, "/usr/share/games/openarena", OpenArenaBaseGame},
};
#endif

// An empty path means either that the player's folder is unknown or that the row needs no base;
// Existing tells the two apart by looking at `under`.
fs::path Base(Under under) {
    switch (under) {
    case Under::Home:
        return platform::UserHomeFolder();
    case Under::UserData:
        return platform::UserDataFolder();
    case Under::Root:
        break;
    }
    return {};
}

template <std::size_t N> std::vector<GameRoot> Existing(const std::array<Place, N>& places) {
    std::vector<GameRoot> roots;
    for (const Place& place : places) {
        const fs::path base = Base(place.under);
        // Without this test an unknown home would leave a relative path, and ".q3a" would be
        // looked for in the current directory.
        if (place.under != Under::Root && base.empty()) continue;
        fs::path folder = base / place.folder;
        std::error_code ec;
        // The overload with an error code does not throw for a folder that is missing or cannot be
        // reached; such a place is skipped.
        if (!fs::is_directory(folder, ec)) continue;
        // Two names of one folder (a link from one home to another) count once.
        bool known = false;
        // fs::equivalent compares the folders on disk, links followed, not their spelling. If it
        // fails it returns false, and the folder is listed as a separate one.
        for (const GameRoot& root : roots)
            known = known || fs::equivalent(root.folder, folder, ec);
        if (!known) roots.push_back({place.engine, std::move(folder), place.baseGame});
    }
    return roots;
}

} // namespace

std::vector<GameRoot> PlayerHomes() {
    return Existing(HomePlaces);
}

std::vector<GameRoot> Installations() {
    return Existing(InstallPlaces);
}

bool IsBaseGameFolder(std::string_view name) {
    // The whole name must match, so "baseq3x" is still a mod.
    for (std::string_view base : {BaseFolder, DemoFolder, OpenArenaBaseGame})
        if (platform::EqualIgnoringAsciiCase(name, base)) return true;
    return false;
}

std::string_view ModVariableFor(std::string_view programPath) {
    // A path stored on Windows keeps its backslashes wherever it is read.
    const size_t slash = programPath.find_last_of("/\\");
    // A path that ends in a separator leaves an empty name here, which gets ModVariable as any
    // other name does.
    const std::string_view name =
        slash == std::string_view::npos ? programPath : programPath.substr(slash + 1);
    for (std::string_view quake2 : {"quake2", "quake2.exe"})
        if (platform::EqualIgnoringAsciiCase(name, quake2)) return QuakeIIModVariable;
    return ModVariable;
}

} // namespace game

// SPDX-License-Identifier: GPL-3.0-or-later
#include "chromatag/core/FMLaunch.h"

#include "chromatag/core/GamePaths.h"
#include "game/Game.h"
#include "platform/Ascii.h"
#include "platform/Paths.h"
#include "platform/Programs.h"

#include <algorithm>

namespace chromatag {

namespace {

// The launcher's choices become a command line for display and an argument list for starting, both
// built from the same tail so that they cannot drift apart. Separate helpers pick the program
// file, maintain the recent lists and cut picked paths down to list entries. Nothing here starts a
// process or keeps state between calls.
bool IsBlank(std::string_view text) {
    return text.find_first_not_of(" \t") == std::string_view::npos;
}

// The command line after the program's path.
std::string CommandTail(const LaunchChoice& choice) {
    // Cheats with a blank map keep the plain map command; CheatsWithoutMap detects that same case
    // so that the caller can warn about it.
    const std::string_view map =
        choice.cheats && !IsBlank(choice.map) ? game::DevMapCommand : game::MapCommand;
    // Only the blank between the configuration file and the parameters is added here; any other
    // blank has to come from the command constants or the user's text.
    return std::string(map) + choice.map + std::string(game::ExecCommand) + choice.cfgFile + " " +
           choice.parameters + std::string(choice.cheats ? game::CheatsOn : game::CheatsOff);
}

std::string_view FileNameOf(std::string_view path) {
    const size_t cut = path.find_last_of(platform::Separators);
    return cut == std::string_view::npos ? path : path.substr(cut + 1);
}

} // namespace

std::string GameCommandLine(const LaunchChoice& choice) {
    return choice.quake3Folder + std::string(game::Executable) + CommandTail(choice);
}

// Runs of blanks separate arguments and never produce an empty one, so empty parameters vanish
// here although they leave a double blank in the displayed line. A map typed as "a b" becomes two
// arguments.
std::vector<std::string> GameArguments(const LaunchChoice& choice) {
    const std::string tail = CommandTail(choice);
    std::vector<std::string> arguments;
    size_t at = 0;
    while (at < tail.size()) {
        const size_t start = tail.find_first_not_of(" \t", at);
        if (start == std::string::npos) break;
        // The last argument has no blank after it; the search then gives npos, which min turns
        // into the end of the text.
        const size_t end = std::min(tail.find_first_of(" \t", start), tail.size());
        arguments.push_back(tail.substr(start, end - start));
        at = end;
    }
    return arguments;
}

std::optional<std::string> GameProgram(const LaunchChoice& choice, std::string_view quake3) {
    // The installation's own executable wins; the configured program is tried only when that one
    // cannot be started.
    const std::string executable = ExecutablePath(choice.quake3Folder);
    if (platform::IsProgramFile(platform::PathFromText(executable))) return executable;
    const std::string named(quake3);
    if (!named.empty() && platform::IsProgramFile(platform::PathFromText(named))) return named;
    return std::nullopt;
}

std::string MissingGameMessage(std::string_view quake3Folder) {
    return std::string(quake3Folder) + std::string(game::Executable) +
           " does not exist. Please tjeck your configuration, under the setup";
}

bool CheatsWithoutMap(const LaunchChoice& choice) {
    return choice.cheats && IsBlank(choice.map);
}

// The old entry is erased before the new one goes in front, so a repeated name moves up and takes
// its latest spelling. `name` must not refer to an element of `list`, because the erase would
// change what it refers to.
void AddRecent(std::vector<std::string>& list, const std::string& name) {
    if (name.empty()) return;
    const auto same = std::find_if(list.begin(), list.end(), [&](const std::string& entry) {
        return platform::EqualIgnoringAsciiCase(entry, name);
    });
    if (same != list.end()) list.erase(same);
    list.insert(list.begin(), name);
    // One call adds at most one entry, but a longer list passed in is cut to the limit as well.
    if (list.size() > MaxRecentEntries) list.resize(MaxRecentEntries);
}

std::string FolderOf(std::string_view path) {
    const size_t cut = path.find_last_of(platform::Separators);
    return cut == std::string_view::npos ? std::string() : std::string(path.substr(0, cut + 1));
}

std::string MapEntry(std::string_view path) {
    const std::string_view name = FileNameOf(path);
    // "maps/q3dm17.bsp" gives "q3dm17" and "my.map.bsp" gives "my"; without a dot, find returns
    // npos and substr keeps the whole name.
    return std::string(name.substr(0, name.find('.')));
}

std::string CfgEntry(std::string_view path) {
    return std::string(FileNameOf(path));
}

} // namespace chromatag

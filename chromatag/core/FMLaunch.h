// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The game launcher's rules: the command line it composes, the program it starts, and the two
// lists of recently picked maps and configuration files.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace chromatag {

// What the launcher window holds when Launch is pressed.
struct LaunchChoice {
    std::string quake3Folder; // ends in a separator; empty is the current folder
    std::string map;
    std::string cfgFile;
    std::string parameters;
    bool cheats = false;
};

// <Quake3Folder>quake3.exe +map <map> +exec <cfg> <parameters> +set cheats 0|1. Every piece is
// there even when its text is empty (empty parameters leave two blanks before +set), and nothing
// is quoted. With cheats the map is started with +devmap: the engines set sv_cheats from the map
// command alone and know no variable "cheats" (the piece stays for scripts that test it).
std::string GameCommandLine(const LaunchChoice& choice);

// The command line after the program's path, cut at its blanks as the system cuts an unquoted
// command line: the arguments the game is started with.
std::vector<std::string> GameArguments(const LaunchChoice& choice);

// The program to start: quake3.exe in Quake3Folder, found whatever its letter case; where the
// game's program has another name (ioquake3, quake3e ...), the program file that `quake3` (the
// Quake3 setting) names. Nothing when neither is a program this user may start.
std::optional<std::string> GameProgram(const LaunchChoice& choice, std::string_view quake3);

// "<Quake3Folder>quake3.exe does not exist. Please tjeck your configuration, under the setup"
std::string MissingGameMessage(std::string_view quake3Folder);

// Cheats are asked for without a map to run: the game would start without them.
bool CheatsWithoutMap(const LaunchChoice& choice);
inline constexpr std::string_view CheatsNeedAMap =
    "Cheats need a map: the game turns them on with the map it starts. Choose a map to run, or "
    "clear \"Enable cheats\".";

inline constexpr std::size_t MaxRecentEntries = 25;

// Puts `name` first, in place of an entry that differs from it only in letter case, and keeps the
// newest MaxRecentEntries. An empty name changes nothing.
void AddRecent(std::vector<std::string>& list, const std::string& name);

// Up to and including the last separator of `path`.
std::string FolderOf(std::string_view path);
// A picked map as the list holds it: the file's name cut before its first ".".
std::string MapEntry(std::string_view path);
// A picked configuration file as the list holds it: the file's name, extension kept.
std::string CfgEntry(std::string_view path);

} // namespace chromatag

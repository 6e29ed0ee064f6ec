// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the suite relies on of Quake III Arena: folder and file names, command words and the
// colour codes of player names, as the engines players run today (ioquake3 and the engines built
// on it, OpenArena, Quake3e) read them. Names are spelled as the game's own installation spells
// them; inside a pk3 the game compares file names without regard to case, but loose files on a
// system that tells cases apart are found only as the engine spells them (icon_<skin>.tga).

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace game {

// Installation layout.
inline constexpr std::string_view Executable = "quake3.exe";
inline constexpr std::string_view BaseFolder = "baseq3";
inline constexpr std::string_view DemoFolder = "demoq3";
inline constexpr std::string_view ConfigFile = "q3config.cfg";
inline constexpr std::string_view MapsFolder = "maps";
inline constexpr std::string_view MapExtension = ".bsp";
inline constexpr std::string_view ScriptExtension = ".cfg";
inline constexpr std::string_view ModelsFolder = "models";
inline constexpr std::string_view PlayersFolder = "players";
inline constexpr std::string_view PackageExtension = ".pk3";

// Player skins. For a model m and a skin s the engine asks for models/players/m/<part>_s.skin for
// each of its three parts and the icon icon_s.tga, spelled so: loose files on a system that tells
// letter cases apart are found only in that spelling.
inline constexpr std::array<std::string_view, 3> ModelParts{"head", "upper", "lower"};
inline constexpr std::string_view SkinExtension = ".skin";
inline constexpr std::string_view IconPrefix = "icon_";
inline constexpr std::string_view IconExtension = ".tga";
// The skins the game itself asks every model for: the one it wears unless a skin is named, and
// the ones it wears in the red and the blue team.
inline constexpr std::string_view DefaultSkin = "default";
inline constexpr std::string_view RedTeamSkin = "red";
inline constexpr std::string_view BlueTeamSkin = "blue";

// Console log.
inline constexpr std::string_view ConsoleLog = "qconsole.log";
inline constexpr std::string_view GameStartMarker = "finished R_Init";
inline constexpr std::string_view NameReset = "^7"; // written behind every name in obituaries

// Configuration lines and the command line.
inline constexpr std::string_view NameCommand = "seta name";
inline constexpr std::string_view CommandSeparator = ";";
inline constexpr std::string_view SetCommand = " +set ";
inline constexpr std::string_view MapCommand = " +map ";
inline constexpr std::string_view ExecCommand = " +exec ";
inline constexpr std::string_view DevMapCommand = " +devmap "; // a map with sv_cheats 1
inline constexpr std::string_view ModVariable = " +set fs_game ";
inline constexpr std::string_view QuakeIIModVariable = " +set game "; // Quake II's engines
// No engine has a variable "cheats" (the map command sets sv_cheats); the pair is harmless and
// kept for the players' own scripts that test it.
inline constexpr std::string_view CheatsOn = " +set cheats 1";
inline constexpr std::string_view CheatsOff = " +set cheats 0";

// Colour codes: a marker and a digit colour what follows. Every engine's colour test knows only
// the caret; the escape byte was written by older versions of chromatag in its place and is
// still read as a marker wherever the suite reads a name, so their files load as before.
inline constexpr char ColourMarker = '^';
inline constexpr char EscapeMarker = '\x1B';
inline constexpr char DefaultColourDigit = '7';

struct Colour {
    char digit;
    std::string_view name;
    std::uint32_t rgb; // 0xRRGGBB, as the game paints it
};

inline constexpr std::array<Colour, 8> Colours{{
    {'0', "black", 0x000000},
    {'1', "red", 0xFF0000},
    {'2', "green", 0x00FF00},
    {'3', "yellow", 0xFFFF00},
    {'4', "blue", 0x0000FF},
    {'5', "cyan", 0x00FFFF},
    {'6', "magenta", 0xFF00FF},
    {'7', "white", 0xFFFFFF},
}};

inline constexpr bool IsColourDigit(char c) {
    return c >= '0' && c <= '7';
}
inline constexpr bool IsColourMarker(char c) {
    return c == ColourMarker || c == EscapeMarker;
}

// A name as the game shows it: its colour codes dropped.
inline std::string PlainName(std::string_view name) {
    std::string plain;
    plain.reserve(name.size());
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (IsColourMarker(name[i]) && i + 1 < name.size() && IsColourDigit(name[i + 1])) {
            ++i;
            continue;
        }
        plain += name[i];
    }
    return plain;
}

// Player names as the game keeps them.
inline constexpr std::size_t NameLength = 35;                      // bytes, colour codes included
inline constexpr std::string_view UnnamedPlayer = "UnnamedPlayer"; // for a name without letters

} // namespace game

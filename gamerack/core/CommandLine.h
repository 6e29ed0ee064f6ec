// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The command lines of the mod table. Browse composes one from the game path and a mod folder;
// Play hands the line over whole, and the program is split off it as WinExec does: the
// successively longer space-separated beginnings of the line are tried until one names an
// existing program file, so that an unquoted path with blanks in it still starts its game.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gamerack {

// The game path as it stands, the words that load a mod for that program (game::ModVariableFor)
// and the folder as it was typed, in double quotes where it holds a blank: the line is split at
// blanks on its way to the game, and the game's own command line is too.
std::string ComposeCommand(std::string_view gamePath, std::string_view folder);

struct ProgramStart {
    std::string program;
    std::vector<std::string> arguments;
    bool operator==(const ProgramStart&) const = default;
};

// The program file that a beginning of a command line names, or nothing.
using ProgramFinder = std::function<std::optional<std::string>(const std::string& beginning)>;

// The shortest beginning of `line` (leading blanks aside) that `findProgram` knows, or a quoted
// one taken whole; the rest are its arguments, split at blanks, a double-quoted stretch being
// one argument without its quotes (as the Windows C runtime reads a command line). Nothing
// where no beginning names a program.
std::optional<ProgramStart> SplitCommandLine(std::string_view line,
                                             const ProgramFinder& findProgram);

// SplitCommandLine over the files there are: a beginning names a program file this user may
// start, a bare name being looked up in PATH.
std::optional<ProgramStart> SplitCommandLineOnDisk(std::string_view line);

// A line of blanks only: there is nothing to run.
bool IsEmptyCommand(std::string_view line);

} // namespace gamerack

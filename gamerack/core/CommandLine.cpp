// SPDX-License-Identifier: GPL-3.0-or-later
#include "gamerack/core/CommandLine.h"

#include "game/Engines.h"
#include "platform/Programs.h"

#include <algorithm>

namespace gamerack {

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// Quotes switch blanks between separating and belonging to the argument, and may stand inside one:
// a"b c"d gives the single argument ab cd. A quote that is never closed runs to the end of the
// line.
std::vector<std::string> SplitArguments(std::string_view rest) {
    std::vector<std::string> arguments;
    std::string argument;
    bool inArgument = false, quoted = false;
    for (char c : rest) {
        if (c == '"') {
            quoted = !quoted;
            // A quote starts an argument even if nothing follows in it, so "" yields an empty
            // argument instead of being lost.
            inArgument = true;
        } else if (IsBlank(c) && !quoted) {
            if (inArgument) arguments.push_back(std::move(argument));
            // A moved-from string has no specified content, so it is cleared before the next
            // argument is gathered.
            argument.clear();
            inArgument = false;
        } else {
            argument += c;
            inArgument = true;
        }
    }
    if (inArgument) arguments.push_back(std::move(argument));
    return arguments;
}

} // namespace

std::string ComposeCommand(std::string_view gamePath, std::string_view folder) {
    std::string command = std::string(gamePath).append(game::ModVariableFor(gamePath));
    // An empty folder holds no blank either, so the command then ends with the mod words and no
    // quotes.
    if (std::ranges::none_of(folder, IsBlank)) return command.append(folder);
    return command.append("\"").append(folder).append("\"");
}

std::optional<ProgramStart> SplitCommandLine(std::string_view line,
                                             const ProgramFinder& findProgram) {
    while (!line.empty() && IsBlank(line.front()))
        line.remove_prefix(1);
    if (line.starts_with('"')) {
        const size_t close = line.find('"', 1);
        // Without a closing quote all the rest of the line is taken as the program, and there are
        // no arguments.
        const std::string quoted(
            line.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
        std::optional<std::string> program = findProgram(quoted);
        // A quoted path gets one try; no shorter beginning of it is looked up.
        if (!program) return std::nullopt;
        return ProgramStart{
            *program,
            SplitArguments(close == std::string_view::npos ? "" : line.substr(close + 1))};
    }
    // For C:\Quake III Arena\quake3.exe +set x the tries are C:\Quake, then C:\Quake III, then the
    // path up to quake3.exe. An empty line never enters the loop and gives nothing.
    for (size_t end = 1; end <= line.size(); ++end) {
        if (end < line.size() && !IsBlank(line[end])) continue;
        // In a run of blanks only the first one ends a beginning; the others would repeat the same
        // try with blanks at its end.
        if (IsBlank(line[end - 1])) continue;
        std::optional<std::string> program = findProgram(std::string(line.substr(0, end)));
        if (program) return ProgramStart{*program, SplitArguments(line.substr(end))};
    }
    return std::nullopt;
}

std::optional<ProgramStart> SplitCommandLineOnDisk(std::string_view line) {
    return SplitCommandLine(line, [](const std::string& beginning) -> std::optional<std::string> {
        std::optional<std::filesystem::path> program = platform::FindProgram(beginning);
        if (!program) return std::nullopt;
        return program->string();
    });
}

bool IsEmptyCommand(std::string_view line) {
    for (char c : line)
        if (!IsBlank(c)) return false;
    return true;
}

} // namespace gamerack

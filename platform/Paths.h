// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Paths as the programs build them: folder texts from settings joined with file names using the
// native separator, and existing files found whatever the letter case of their components (the
// game's own files are named without regard to case: Q3Config.cfg is q3config.cfg).

#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

// The separator a path is built with, every one a path may hold, and the one between the
// folders of PATH.
// FileNamesIgnoreCase: whether the system takes file names without regard to letter case.
#ifdef _WIN32
inline constexpr char Separator = '\\';
inline constexpr std::string_view Separators = "\\/";
inline constexpr char ListSeparator = ';';
inline constexpr bool FileNamesIgnoreCase = true;
#else
inline constexpr char Separator = '/';
inline constexpr std::string_view Separators = "/";
inline constexpr char ListSeparator = ':';
inline constexpr bool FileNamesIgnoreCase = false;
#endif

// A path from the suite's text (UTF-8), and the text of a path: where the system's paths are
// UTF-16 (Windows) the conversion is made here, never in the code page. Text that is no UTF-8
// is taken in the code page, as the programs that wrote it meant it.
std::filesystem::path PathFromText(std::string_view text);
std::string TextOf(const std::filesystem::path& path);

// folder + separator + name, the folder used unchanged: a root folder gives a doubled separator,
// which the file system accepts. An empty folder yields the name alone (relative to the current
// folder).
std::string JoinPath(std::string_view folder, std::string_view name);

// Joins several components: JoinPaths({"baseq3", "models", "players"}).
std::string JoinPaths(std::initializer_list<std::string_view> parts);

// Turns backslashes into the native separator (texts such as "baseq3\maps\").
std::string NativeSeparators(std::string_view path);

// The existing path that `path` names when letter case is ignored in each component, or `path`
// unchanged where no such path exists. Components that exist as spelled are taken as they are,
// so on a case-insensitive file system this costs nothing. When only a leading part exists, that
// part takes its real spelling and the rest stays as given: a new file gets the name as the
// program spells it, inside the folder that really exists.
std::filesystem::path FindPathIgnoringCase(const std::filesystem::path& path);

// The file that `path` finally names when it is a symbolic link (a chain of them followed to its
// end, relative targets taken from each link's folder); `path` itself otherwise. A file the user
// keeps as a link is rewritten at its target, so that the link stays a link.
std::filesystem::path LinkTarget(const std::filesystem::path& path);

} // namespace platform

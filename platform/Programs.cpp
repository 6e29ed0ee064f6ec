// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Programs.h"

#include "platform/Paths.h"
#include "platform/Process.h"

#include <algorithm>
#include <string>

namespace fs = std::filesystem;

namespace platform {

// Returns the first candidate that passes IsProgramFile: the name itself when it holds a
// separator, otherwise the name joined to the PATH folders in turn. The name is used as given,
// with no extension added.
std::optional<fs::path> FindProgram(std::string_view name) {
    if (name.empty()) return std::nullopt;
    if (name.find_first_of(Separators) != std::string_view::npos) {
        if (IsProgramFile(PathFromText(name))) return PathFromText(name);
        return std::nullopt;
    }
    const std::optional<std::string> variable = EnvironmentVariable("PATH");
    if (!variable) return std::nullopt;
    const std::string_view folders = *variable;
    size_t start = 0;
    // Equality is allowed so that an empty last entry is tried: with ":" as separator, "/bin:" has
    // size 5 and its second round starts at 5.
    while (start <= folders.size()) {
        const size_t end = std::min(folders.find(ListSeparator, start), folders.size());
        // An empty entry of PATH is the current folder.
        const std::string_view folder = folders.substr(start, end - start);
        const fs::path candidate = PathFromText(JoinPath(folder.empty() ? "." : folder, name));
        if (IsProgramFile(candidate)) return candidate;
        start = end + 1;
    }
    return std::nullopt;
}

} // namespace platform

// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Programs.h"

#include "platform/Paths.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <system_error>

#ifndef _WIN32
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace platform {

bool IsProgramFile(const fs::path& path) {
    std::error_code error;
    if (!fs::is_regular_file(path, error)) return false;
#ifdef _WIN32
    return true;
#else
    return ::access(path.c_str(), X_OK) == 0;
#endif
}

std::optional<fs::path> FindProgram(std::string_view name) {
#ifdef _WIN32
    constexpr std::string_view Separators = "/\\";
    constexpr char ListSeparator = ';';
#else
    constexpr std::string_view Separators = "/";
    constexpr char ListSeparator = ':';
#endif
    if (name.empty()) return std::nullopt;
    if (name.find_first_of(Separators) != std::string_view::npos) {
        if (IsProgramFile(fs::path(name))) return fs::path(name);
        return std::nullopt;
    }
    const char* variable = std::getenv("PATH");
    if (!variable) return std::nullopt;
    const std::string_view folders = variable;
    size_t start = 0;
    while (start <= folders.size()) {
        const size_t end = std::min(folders.find(ListSeparator, start), folders.size());
        // An empty entry of PATH is the current folder.
        const std::string_view folder = folders.substr(start, end - start);
        const fs::path candidate = JoinPath(folder.empty() ? "." : folder, name);
        if (IsProgramFile(candidate)) return candidate;
        start = end + 1;
    }
    return std::nullopt;
}

} // namespace platform

// SPDX-License-Identifier: GPL-3.0-or-later
// Paths on Windows: a path is UTF-16, the suite's text UTF-8, and file names are found
// whatever their letter case.

#include "platform/Paths.h"
#include "platform/Win32.h"

namespace fs = std::filesystem;

namespace platform {

std::filesystem::path PathFromText(std::string_view text) {
    return std::filesystem::path(win32::Wide(text));
}

std::string TextOf(const std::filesystem::path& path) {
    return win32::Narrow(path.native());
}

fs::path FindPathIgnoringCase(const fs::path& path) {
    // The system finds a name whatever its letter case; what it gives back is the spelling the
    // folder keeps, so that a file rewritten under that name keeps it too.
    fs::path found = path.root_path();
    const fs::path relative = path.relative_path();
    auto part = relative.begin();
    const auto end = relative.end();
    for (; part != end; ++part) {
        if (*part == "." || *part == "..") {
            found /= *part;
            continue;
        }
        // A pattern names no file of its own.
        if (part->native().find_first_of(L"*?") != std::wstring::npos) break;
        WIN32_FIND_DATAW entry;
        HANDLE search = FindFirstFileW((found / *part).c_str(), &entry);
        if (search == INVALID_HANDLE_VALUE) break;
        FindClose(search);
        found /= entry.cFileName;
    }
    for (; part != end; ++part)
        found /= *part;
    return found;
}

} // namespace platform

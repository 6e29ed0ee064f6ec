// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Paths.h"

#include "platform/Ascii.h"

#include <algorithm>
#include <system_error>

namespace fs = std::filesystem;

namespace platform {

std::string JoinPath(std::string_view folder, std::string_view name) {
    std::string path;
    if (!folder.empty()) {
        path.reserve(folder.size() + 1 + name.size());
        path.append(folder);
        path.push_back(Separator);
    }
    path.append(name);
    return path;
}

std::string JoinPaths(std::initializer_list<std::string_view> parts) {
    // Starting from an empty path means that the first part gets no separator in front.
    std::string path;
    for (std::string_view part : parts)
        path = JoinPath(path, part);
    return path;
}

std::string NativeSeparators(std::string_view path) {
    std::string native(path);
    std::replace(native.begin(), native.end(), '\\', Separator);
    return native;
}

fs::path LinkTarget(const fs::path& path) {
    // As many links as the system itself follows before it gives up on a loop.
    constexpr int MostLinks = 40;
    fs::path target = path;
    for (int hop = 0; hop < MostLinks; ++hop) {
        std::error_code ec;
        // symlink_status looks at the link itself. A missing file or a failed look counts as no
        // link and ends the walk, so a dangling link gives its missing target.
        if (!fs::is_symlink(fs::symlink_status(target, ec))) return target;
        fs::path next = fs::read_symlink(target, ec);
        if (ec) return target;
        // A link /a/b to "c" leads to /a/c. A loop ends after 40 hops with whatever path was
        // reached.
        target = next.is_absolute() ? next : target.parent_path() / next;
    }
    return target;
}

} // namespace platform

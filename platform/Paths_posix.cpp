// SPDX-License-Identifier: GPL-3.0-or-later
// Paths on POSIX systems: a path is the text's bytes, and file names tell letter cases apart.

#include "platform/Ascii.h"
#include "platform/Paths.h"

#include <system_error>

namespace fs = std::filesystem;

namespace platform {

std::filesystem::path PathFromText(std::string_view text) {
    return std::filesystem::path(text);
}

std::string TextOf(const std::filesystem::path& path) {
    return path.native();
}

namespace {

bool Exists(const fs::path& path) {
    std::error_code ec;
    return fs::symlink_status(path, ec).type() != fs::file_type::not_found && !ec;
}

// The entry of `folder` whose name equals `name` ignoring case, or an empty path.
fs::path FindEntry(const fs::path& folder, const fs::path& name) {
    std::error_code ec;
    fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        fs::path entry = it->path().filename();
        if (EqualIgnoringAsciiCase(TextOf(entry), TextOf(name))) return folder / entry;
    }
    return {};
}

} // namespace

fs::path FindPathIgnoringCase(const fs::path& path) {
    if (path.empty() || Exists(path)) return path;
    fs::path found = path.root_path();
    const fs::path relative = path.relative_path();
    auto part = relative.begin();
    const auto end = relative.end();
    for (; part != end; ++part) {
        if (*part == "." || *part == "..") {
            found /= *part;
            continue;
        }
        fs::path exact = found / *part;
        if (Exists(exact)) {
            found = exact;
            continue;
        }
        fs::path other = FindEntry(found, *part);
        if (other.empty()) break;
        found = other;
    }
    for (; part != end; ++part)
        found /= *part;
    return found;
}

} // namespace platform

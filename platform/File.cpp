// SPDX-License-Identifier: GPL-3.0-or-later
// What the two sides of the file layer share.

#include "platform/File.h"

#include "platform/Ascii.h"

#include <algorithm>

namespace platform {

bool File::IsMadeBeside(const std::filesystem::path& path, std::string_view name) {
    const std::string prefix = "." + path.filename().string() + ".";
    // Six letters or digits, as mkostemp makes them.
    constexpr std::size_t TagLength = 6;
    if (name.size() != prefix.size() + TagLength || !name.starts_with(prefix)) return false;
    const std::string_view tag = name.substr(prefix.size());
    return std::all_of(tag.begin(), tag.end(), [](char c) {
        const char lower = AsciiLower(c);
        return (c >= '0' && c <= '9') || (lower >= 'a' && lower <= 'z');
    });
}

} // namespace platform

// SPDX-License-Identifier: GPL-3.0-or-later
// Paths and texts on POSIX systems: a path is the text's bytes.

#include "platform/Paths.h"

namespace platform {

std::filesystem::path PathFromText(std::string_view text) {
    return std::filesystem::path(text);
}

std::string TextOf(const std::filesystem::path& path) {
    return path.native();
}

} // namespace platform

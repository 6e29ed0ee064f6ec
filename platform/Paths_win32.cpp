// SPDX-License-Identifier: GPL-3.0-or-later
// Paths and texts on Windows: a path is UTF-16, the suite's text UTF-8.

#include "platform/Paths.h"
#include "platform/Win32.h"

namespace platform {

std::filesystem::path PathFromText(std::string_view text) {
    return std::filesystem::path(win32::Wide(text));
}

std::string TextOf(const std::filesystem::path& path) {
    return win32::Narrow(path.native());
}

} // namespace platform

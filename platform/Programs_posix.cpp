// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Programs.h"

#include <system_error>
#include <unistd.h>

namespace platform {

// Uses program names unchanged, and accepts a regular file when access grants execution; a path
// that cannot be examined gives false.
std::string ProgramFileName(std::string_view name) {
    return std::string(name);
}

bool IsProgramFile(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error) && ::access(path.c_str(), X_OK) == 0;
}

} // namespace platform

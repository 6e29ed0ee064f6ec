// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Programs.h"

#include <system_error>

namespace platform {

std::string ProgramFileName(std::string_view name) {
    return std::string(name) + ".exe";
}

// Windows has no execute permission: any file may be started, and the system says whether it
// is a program when it is.
bool IsProgramFile(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

} // namespace platform

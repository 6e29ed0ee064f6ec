// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The running program: the processors it may use, whether it can show windows, and handing its
// place to another program.

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace platform {

// The processors this program may run on (fewer than the machine's when it is bound to some of
// them, as `taskset` binds it); at least 1.
unsigned UsableCores();

// Whether windows can be shown: there is a display to show them on, or Qt has been told which
// platform to use instead (such as offscreen).
bool HasDisplay();

// Replaces the running program with `program`, started with `args` after its own name, in the
// same process with the same environment. Returns only when that fails, with the reason.
std::error_code ReplaceProgram(const std::filesystem::path& program,
                               const std::vector<std::string>& args);

} // namespace platform

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The running program: its arguments and environment, the processors it may use, whether it
// can show windows, and handing its place to another program.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace platform {

// The arguments the program was started with, after its own name, as the suite's texts (on
// Windows read from the system's UTF-16 command line: main's argv has them in the code page).
std::vector<std::string> ProgramArguments(int argc, char** argv);

// The value of the environment variable `name` as the suite's text, or nothing where it is unset.
std::optional<std::string> EnvironmentVariable(std::string_view name);

// The processors this program may run on (fewer than the machine's when it is bound to some of
// them, as `taskset` binds it); at least 1.
unsigned UsableCores();

// Whether windows can be shown: there is a display to show them on, or Qt has been told which
// platform to use instead (such as offscreen). Windows always has its desktop.
bool HasDisplay();

// Replaces the running program with `program`, started with `args` after its own name, with the
// same environment: on POSIX in the same process; on Windows, which cannot, `program` runs as a
// child that this process waits for and whose exit status it then ends with. Returns only when
// that fails, with the reason.
std::error_code ReplaceProgram(const std::filesystem::path& program,
                               const std::vector<std::string>& args);

} // namespace platform

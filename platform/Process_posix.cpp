// SPDX-License-Identifier: GPL-3.0-or-later
// The running program on POSIX systems.

#include "platform/Process.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <sched.h>
#include <thread>
#include <unistd.h>

namespace platform {

// Answers from argv, the environment and the affinity mask, and replaces the process through
// execv. HasDisplay reads its variables through EnvironmentVariable, while the other functions
// stand alone. With an argc of 0 the argument list is empty, because the range then starts and
// ends at argv.
std::vector<std::string> ProgramArguments(int argc, char** argv) {
    return {argv + std::min(argc, 1), argv + argc};
}

std::optional<std::string> EnvironmentVariable(std::string_view name) {
    const char* value = std::getenv(std::string(name).c_str());
    if (!value) return std::nullopt;
    return value;
}

unsigned UsableCores() {
    cpu_set_t cores;
    CPU_ZERO(&cores);
    if (::sched_getaffinity(0, sizeof cores, &cores) == 0) {
        const int count = CPU_COUNT(&cores);
        if (count > 0) return static_cast<unsigned>(count);
    }
    // hardware_concurrency may return 0 when it cannot tell, hence the floor of 1.
    return std::max(1u, std::thread::hardware_concurrency());
}

bool HasDisplay() {
    for (std::string_view name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        std::optional<std::string> value = EnvironmentVariable(name);
        if (value && !value->empty()) return true;
    }
    return false;
}

std::error_code ReplaceProgram(const std::filesystem::path& program,
                               const std::vector<std::string>& args) {
    std::vector<std::string> words{program.string()};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    argv.reserve(words.size() + 1);
    // argv points into the strings of words, so words must stay alive and unchanged until execv
    // has copied them.
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    return {errno, std::generic_category()};
}

} // namespace platform

// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Process.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <sched.h>
#include <thread>
#include <unistd.h>

namespace platform {

// Asks the system how many cores the process may use, asks the environment whether a display is
// named, and hands the process over through execv; nothing is kept between calls.
unsigned UsableCores() {
    cpu_set_t cores;
    CPU_ZERO(&cores);
    if (::sched_getaffinity(0, sizeof cores, &cores) == 0) {
        const int count = CPU_COUNT(&cores);
        if (count > 0) return static_cast<unsigned>(count);
    }
    return std::max(1u, std::thread::hardware_concurrency());
}

bool HasDisplay() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        const char* value = std::getenv(name);
        // A variable that is set but empty counts as unset, so an empty DISPLAY alone does not
        // give true.
        if (value && *value) return true;
    }
    return false;
}

std::error_code ReplaceProgram(const std::filesystem::path& program,
                               const std::vector<std::string>& args) {
    std::vector<std::string> words{program.string()};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    argv.reserve(words.size() + 1);
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    // Reached only when execv has failed, since a successful call does not return; errno still
    // holds its reason here.
    return {errno, std::generic_category()};
}

} // namespace platform

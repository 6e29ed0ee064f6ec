// SPDX-License-Identifier: GPL-3.0-or-later
#include "Measure.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <iostream>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace bench {

std::uint64_t EnvNumber(const char* name, std::uint64_t fallback) {
    const char* value = std::getenv(name);
    // An empty variable counts as unset. Text that does not begin with a number gives 0, not the
    // fallback.
    return value && *value ? std::strtoull(value, nullptr, 10) : fallback;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    // An even count takes the mean of the middle two: 1, 2, 4, 9 give 3. No values give 0.
    return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

std::string LoadAverage() {
    std::ifstream in("/proc/loadavg");
    std::string one, five, fifteen;
    in >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

Ran Run(const std::vector<std::string>& argv, const std::filesystem::path& folder) {
    std::vector<char*> words;
    for (const std::string& word : argv)
        words.push_back(const_cast<char*>(word.c_str()));
    words.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = ::fork();
    // The child leaves only by exec or _exit, so it never writes out the parent's buffered output
    // a second time.
    if (child == 0) {
        if (::chdir(folder.c_str()) != 0) ::_exit(127);
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::execvp(words[0], words.data());
        ::_exit(127);
    }
    int status = 0;
    // wait4 reports this one child, not the sum over all the runs before it; Linux gives ru_maxrss
    // in kilobytes.
    rusage usage{};
    ::wait4(child, &status, 0, &usage);
    Ran ran{std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
            usage.ru_maxrss};
    // Also catches 127 from the child, when the folder or the program was not found, and death by
    // a signal.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::cerr << argv[0] << " " << argv.back() << " failed\n";
        std::exit(1);
    }
    return ran;
}

} // namespace bench

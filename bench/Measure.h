// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the benchmarks share: sizes from the environment, medians, the machine's load, and a
// program run to its end with its wall time and peak memory.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace bench {

std::uint64_t EnvNumber(const char* name, std::uint64_t fallback);
double Median(std::vector<double> values);
std::string LoadAverage();

struct Ran {
    double seconds = 0;
    long peakKilobytes = 0;
};

// Runs `argv` in `folder` with its standard output thrown away and waits for it: its wall time
// and peak resident memory. Ends the benchmark when the program fails.
Ran Run(const std::vector<std::string>& argv, const std::filesystem::path& folder);

} // namespace bench

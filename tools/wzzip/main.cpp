// SPDX-License-Identifier: GPL-3.0-or-later
// wzzip: the suite's zip tool; see Wzzip.h for its command line.

#include "platform/Process.h"
#include "tools/wzzip/Wzzip.h"

#include <filesystem>
#include <iostream>

int main(int argc, char** argv) {
    return wzzip::Run(platform::ProgramArguments(argc, argv), std::filesystem::current_path(),
                      std::cout, std::cerr);
}

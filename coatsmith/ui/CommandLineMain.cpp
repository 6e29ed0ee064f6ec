// SPDX-License-Identifier: GPL-3.0-or-later
// coatsmith built without its windows: its command line alone ("derive").

#include "coatsmith/core/CommandLine.h"
#include "platform/Folders.h"
#include "platform/Process.h"

#include <filesystem>
#include <iostream>

int main(int argc, char** argv) {
    return coatsmith::RunCommandLine(
        platform::ProgramArguments(argc, argv), std::filesystem::current_path(),
        platform::DataFolderOf(platform::ProgramFile()) / "data", std::cout, std::cerr);
}

// SPDX-License-Identifier: GPL-3.0-or-later
// fragtally: with a sub-command it works on the data folder (the working folder, or the one that
// --data or --user-data chooses) without a display; without one it hands over to the statistics
// window, which lies beside it, with the data folder's options as they were given.

#include "fragtally/core/CommandLine.h"
#include "fragtally/core/DataFolder.h"
#include "platform/Folders.h"
#include "platform/Process.h"

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    const std::vector<std::string> args = platform::ProgramArguments(argc, argv);
    const fragtally::DataOptions data = fragtally::TakeDataOptions(args);
    if (!data.rest.empty() || !data.error.empty())
        return fragtally::RunCommandLine(args, std::filesystem::current_path(), std::cout,
                                         std::cerr);
    if (!platform::HasDisplay()) {
        std::cerr << fragtally::NoDisplayMessage;
        return fragtally::ExitUsage;
    }
    const std::filesystem::path window = platform::ProgramFile().parent_path() / "fragtally-window";
    const std::error_code error = platform::ReplaceProgram(window, args);
    std::cerr << "fragtally: cannot start " << window.string() << ": " << error.message() << '\n';
    return fragtally::ExitFileError;
}

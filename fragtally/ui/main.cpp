// fragtally: with a sub-command it works on the data folder (the working folder) without a
// display; without one it hands over to the statistics window, which lies beside it.

#include "fragtally/core/CommandLine.h"
#include "platform/Folders.h"
#include "platform/Process.h"

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    const std::vector<std::string> args = platform::ProgramArguments(argc, argv);
    if (!args.empty())
        return fragtally::RunCommandLine(args, std::filesystem::current_path(), std::cout,
                                         std::cerr);
    if (!platform::HasDisplay()) {
        std::cerr << fragtally::NoDisplayMessage;
        return fragtally::ExitUsage;
    }
    const std::filesystem::path window = platform::ProgramFile().parent_path() / "fragtally-window";
    const std::error_code error = platform::ReplaceProgram(window, {});
    std::cerr << "fragtally: cannot start " << window.string() << ": " << error.message() << '\n';
    return fragtally::ExitFileError;
}

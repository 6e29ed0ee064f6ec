// SPDX-License-Identifier: GPL-3.0-or-later
// The test helper: what a test needs another process for (see HelperProgram in TestSupport.h).

#include "platform/File.h"
#include "platform/Paths.h"
#include "platform/Process.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace {

// Does not return, so the process lasts until the test ends it. The loop starts a new sleep
// whenever an hour has passed.
[[noreturn]] void WaitToBeEnded() {
    for (;;)
        std::this_thread::sleep_for(std::chrono::hours(1));
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args = platform::ProgramArguments(argc, argv);
    // The program's own name is not in args, so the command is args[0].
    if (args.size() == 3 && args[0] == "hold") {
        const platform::OpenMode mode =
            args[2] == "write" ? platform::OpenMode::Write : platform::OpenMode::Read;
        platform::Io<platform::File> file =
            platform::File::Open(platform::PathFromText(args[1]), mode);
        if (!file) {
            std::printf("failed: %s\n", file.error.message().c_str());
            return 1;
        }
        std::puts("opened");
        // Output to a pipe is buffered and this process does not exit by itself, so without the
        // flush the test would wait for "opened" in vain. The file object is still in scope during
        // the wait, which keeps the file open.
        std::fflush(stdout);
        WaitToBeEnded();
    }
    if (args.size() == 2 && args[0] == "exit") return std::stoi(args[1]);
    if (args.size() >= 2 && args[0] == "replace") {
        // A successful replacement does not come back here, so the lines after it handle only
        // failure. The status 99 tells that apart from the 1 and 2 used elsewhere.
        const std::error_code error =
            platform::ReplaceProgram(platform::PathFromText(args[1]),
                                     std::vector<std::string>(args.begin() + 2, args.end()));
        std::printf("failed: %s\n", error.message().c_str());
        return 99;
    }
    if (!args.empty() && args[0] == "echo") {
        for (std::size_t i = 1; i < args.size(); ++i)
            std::printf("%s\n", args[i].c_str());
        return 0;
    }
    // The wait does not return, so the usage text is reached only by a command that matched
    // nothing above.
    if (args.size() == 1 && args[0] == "wait") WaitToBeEnded();
    std::fputs(
        "usage: helper hold FILE read|write | exit N | replace PROGRAM ARGS... | echo ARGS... | "
        "wait\n",
        stderr);
    return 2;
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/testsupport/Engine.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace testsupport {

namespace {

fs::path FromEnvironment(const char* variable, const fs::path& fallback) {
    const char* value = std::getenv(variable);
    return value && *value ? fs::path(value) : fallback;
}

} // namespace

std::optional<Engine> FindEngine() {
    Engine engine{FromEnvironment("SUITE_ENGINE", "/usr/lib/ioquake3/ioq3ded"),
                  FromEnvironment("SUITE_ENGINE_BASE", "/usr/lib/openarena-server")};
    std::error_code ec;
    if (::access(engine.program.c_str(), X_OK) != 0 ||
        !fs::is_directory(engine.basePath / "baseoa", ec))
        return std::nullopt;
    return engine;
}

std::string RunEngine(const Engine& engine, const fs::path& home,
                      const std::vector<std::string>& arguments) {
    std::vector<std::string> words{engine.program.string(),
                                   "+set",
                                   "com_basegame",
                                   "baseoa",
                                   "+set",
                                   "fs_basepath",
                                   engine.basePath.string(),
                                   "+set",
                                   "com_homepath",
                                   ".openarena",
                                   "+set",
                                   "net_enabled",
                                   "0"};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    int pipeEnds[2];
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0) return "cannot make a pipe";
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(pipeEnds[1], STDOUT_FILENO);
        ::dup2(pipeEnds[1], STDERR_FILENO);
        const int devNull = ::open("/dev/null", O_RDONLY);
        ::dup2(devNull, STDIN_FILENO);
        ::setenv("HOME", home.c_str(), 1);
        if (::chdir(home.c_str()) != 0) ::_exit(126);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(pipeEnds[1]);

    std::string output;
    char buffer[4096];
    pollfd wait{pipeEnds[0], POLLIN, 0};
    for (int waited = 0; waited < 60'000;) {
        const int ready = ::poll(&wait, 1, 100);
        if (ready < 0 && errno != EINTR) break;
        if (ready <= 0) {
            waited += 100;
            continue;
        }
        const ssize_t got = ::read(pipeEnds[0], buffer, sizeof buffer);
        if (got <= 0) break;
        output.append(buffer, std::size_t(got));
    }
    ::close(pipeEnds[0]);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    return output;
}

std::optional<std::string> PrintedValue(std::string_view output, std::string_view variable) {
    const std::string opening = "\"" + std::string(variable) + "\" is:\"";
    const std::size_t start = output.rfind(opening);
    if (start == std::string_view::npos) return std::nullopt;
    const std::size_t from = start + opening.size();
    const std::size_t end = output.find("^7\"", from);
    if (end == std::string_view::npos) return std::nullopt;
    return std::string(output.substr(from, end - from));
}

} // namespace testsupport

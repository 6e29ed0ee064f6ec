// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/testsupport/Engine.h"

#include "platform/Paths.h"
#include "platform/Process.h"
#include "platform/Programs.h"
#include "platform/testsupport/TestSupport.h"

#include <system_error>

namespace fs = std::filesystem;

namespace testsupport {

namespace {

// A variable that is set but empty counts as unset, so it gives the fallback too.
fs::path FromEnvironment(std::string_view variable, const fs::path& fallback) {
    const std::optional<std::string> value = platform::EnvironmentVariable(variable);
    return value && !value->empty() ? platform::PathFromText(*value) : fallback;
}

} // namespace

// Where Debian's packages put the engine; Windows has no such place, and its engine is where
// $SUITE_ENGINE and $SUITE_ENGINE_BASE say.
#ifdef _WIN32
constexpr const char* PackagedEngine = "";
constexpr const char* PackagedBase = "";
#else
constexpr const char* PackagedEngine = "/usr/lib/ioquake3/ioq3ded";
constexpr const char* PackagedBase = "/usr/lib/openarena-server";
#endif

std::optional<Engine> FindEngine() {
    Engine engine{FromEnvironment("SUITE_ENGINE", PackagedEngine),
                  FromEnvironment("SUITE_ENGINE_BASE", PackagedBase)};
    // With an error code, is_directory answers false for a folder it can't examine instead of
    // throwing. Both the program and its baseoa folder have to be there, or the tests skip.
    std::error_code ec;
    if (!platform::IsProgramFile(engine.program) ||
        !fs::is_directory(engine.basePath / "baseoa", ec))
        return std::nullopt;
    return engine;
}

std::string RunEngine(const Engine& engine, const fs::path& home,
                      const std::vector<std::string>& arguments) {
    // The caller's arguments go behind these settings, so a closing "+quit" stays last. Turning
    // net_enabled off keeps the server off the network during a test.
    std::vector<std::string> words{"+set", "com_basegame", "baseoa",
                                   "+set", "fs_basepath",  platform::TextOf(engine.basePath),
                                   "+set", "com_homepath", ".openarena",
                                   "+set", "net_enabled",  "0"};
    words.insert(words.end(), arguments.begin(), arguments.end());
    // HOME is changed for the child alone, so the engine writes below the test's folder and not in
    // the user's own.
    ChildProcess run(engine.program, words, {home, {{"HOME", platform::TextOf(home)}}});
    // The failure is returned as if it were output, so it shows up in the test's failed
    // comparison.
    if (!run.Started()) return "cannot start " + platform::TextOf(engine.program);
    (void)run.Wait(std::chrono::seconds(60));
    return run.Output();
}

// The last printing counts, as rfind searches from the end. The value stops at the first ^7 that
// has a quote right behind it: from "name" is:"^1Fr^6ag^7^7" comes ^1Fr^6ag^7, because the first
// ^7 is followed by another colour code. Output cut off before that mark gives nullopt.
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

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The real engine, for the tests whose point is what the game makes of what the suite hands it:
// ioquake3's dedicated server with OpenArena's data, as Debian's packages install them. Those
// packages are large, so the set-up does not install them; a test that needs them skips with
// SKIP_WITHOUT_ENGINE, which says what to install.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

struct Engine {
    std::filesystem::path program;  // ioq3ded
    std::filesystem::path basePath; // the installed game: holds baseoa/
};

inline constexpr std::string_view EnginePackages =
    "ioquake3-server openarena-server openarena-081-players";

// The engine where its packages put it ($SUITE_ENGINE and $SUITE_ENGINE_BASE name others).
std::optional<Engine> FindEngine();

// Runs the engine as OpenArena's dedicated server with HOME at `home` (its home folder is then
// home/.openarena), in `home` as its current folder, with `arguments` after those that make it
// OpenArena, each one argument of the engine's command line. Returns what it printed; the engine
// is ended after 60 seconds. End the arguments with "+quit".
std::string RunEngine(const Engine& engine, const std::filesystem::path& home,
                      const std::vector<std::string>& arguments);

// The value the engine printed for `variable` ("name" is:"^1Fr^6ag^7^7"), without the white
// the console puts behind it; nullopt when it printed none.
std::optional<std::string> PrintedValue(std::string_view output, std::string_view variable);

} // namespace testsupport

// Skips the current GoogleTest test when the engine is not installed; `engine` is then the found
// engine.
#define SKIP_WITHOUT_ENGINE(engine)                                                                \
    const std::optional<testsupport::Engine> engine##Found = testsupport::FindEngine();            \
    if (!engine##Found)                                                                            \
        GTEST_SKIP() << "needs the game's engine: apt-get install "                                \
                     << testsupport::EnginePackages;                                               \
    const testsupport::Engine& engine = *engine##Found

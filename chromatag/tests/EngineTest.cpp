// SPDX-License-Identifier: GPL-3.0-or-later
// What the engine players run makes of what chromatag hands it: the name line Save writes, read
// back with +exec, and the launcher's command line with cheats. The tests skip, saying what to
// install, where the engine is not installed.

#include "platform/testsupport/Engine.h"

#include "chromatag/core/ConfigText.h"
#include "chromatag/core/Convert.h"
#include "chromatag/core/FMLaunch.h"
#include "chromatag/core/NameCheck.h"
#include "platform/testsupport/TestSupport.h"

#include <gtest/gtest.h>

using namespace chromatag;
namespace fs = std::filesystem;

namespace {

constexpr ColorValue Red = 0x0000FF, Magenta = 0xFF00FF;

const NameDocument Frag{{{{'F', Red}, {'r', Red}, {'a', Magenta}, {'g', Magenta}}}};

} // namespace

TEST(TheEngine, ReadsTheSavedNameWithItsCaretCodes) {
    SKIP_WITHOUT_ENGINE(engine);
    testsupport::IsolatedHome home;
    const fs::path base = home.home() / ".openarena" / "baseoa";
    fs::create_directories(base);
    const std::string funCode = ConvertName(Frag);
    ASSERT_EQ(funCode, "^1Fr^6ag^7");
    ASSERT_TRUE(SaveNameLine(base / "name.cfg", funCode).ok());

    const std::string output =
        testsupport::RunEngine(engine, home.home(), {"+exec", "name.cfg", "+name", "+quit"});
    EXPECT_EQ(testsupport::PrintedValue(output, "name"), funCode) << output;
}

TEST(TheEngine, ShowsEscapeCodesAsRawBytesAsTheCheckSays) {
    SKIP_WITHOUT_ENGINE(engine);
    testsupport::IsolatedHome home;
    const fs::path base = home.home() / ".openarena" / "baseoa";
    fs::create_directories(base);
    const std::string funCode = ConvertName(Frag, game::EscapeMarker);
    ASSERT_TRUE(SaveNameLine(base / "name.cfg", funCode).ok());
    EXPECT_TRUE(CheckName(funCode).escapeCodes);

    const std::string output =
        testsupport::RunEngine(engine, home.home(), {"+exec", "name.cfg", "+name", "+quit"});
    // The whole text, escape bytes and all: no colour code in it for the engine.
    EXPECT_EQ(testsupport::PrintedValue(output, "name"), funCode) << output;
}

TEST(TheEngine, StartsTheMapWithCheatsWhenTheyAreAskedFor) {
    SKIP_WITHOUT_ENGINE(engine);
    for (bool cheats : {true, false}) {
        testsupport::IsolatedHome home;
        std::vector<std::string> arguments = GameArguments({"", "oa_dm1", "", "", cheats});
        arguments.insert(arguments.end(), {"+sv_cheats", "+quit"});
        const std::string output = testsupport::RunEngine(engine, home.home(), arguments);
        EXPECT_EQ(testsupport::PrintedValue(output, "sv_cheats"), cheats ? "1" : "0") << output;
    }
}

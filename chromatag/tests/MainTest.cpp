// SPDX-License-Identifier: GPL-3.0-or-later
#include "chromatag/core/Main.h"

#include "platform/testsupport/TestSupport.h"

#include <gtest/gtest.h>

using namespace chromatag;

// Pins down the decisions taken around the main window: how it starts, how its background is tiled
// and loaded, what a tray click does and where the window is placed. The functions get all they
// need as arguments and return a value, so no window is opened here. Most checks are tables or
// short lists of inputs that sit on both sides of a limit.
TEST(ChromatagStartSwitch, OnlyTheFirstArgumentCountsInAnyCase) {
    const struct {
        std::vector<std::string> arguments;
        StartSwitch start;
    } cases[] = {
        {{}, StartSwitch::None},
        {{"-min"}, StartSwitch::Min},
        {{"-MIN"}, StartSwitch::Min},
        {{"-Show"}, StartSwitch::Show},
        {{"-show", "-min"}, StartSwitch::Show},
        {{"x", "-min"}, StartSwitch::None},
        {{"-minimal"}, StartSwitch::None},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseStartSwitch(c.arguments), c.start) << testing::PrintToString(c.arguments);
}

TEST(ChromatagBackgroundTiles, CoverTheOuterSizeAndOneMore) {
    // The results equal the whole quotient plus two: 417 / 100 is 4, giving 6, and 205 / 100 is 2,
    // giving 4. Exact multiples such as 400 and 200 follow the same rule.
    EXPECT_EQ(BackgroundTiles(417, 205, 100, 100), (TileCounts{6, 4}));
    EXPECT_EQ(BackgroundTiles(400, 200, 100, 100), (TileCounts{6, 4}));
    EXPECT_EQ(BackgroundTiles(417, 205, 500, 300), (TileCounts{2, 2}));
    // An image without width gives empty counts, so a size of zero must be caught before anything
    // is divided by it.
    EXPECT_EQ(BackgroundTiles(417, 205, 0, 100), (TileCounts{}));
}

TEST(ChromatagTrayMouse, ReleasesShowTheWindowOrTheMenu) {
    EXPECT_EQ(TrayMouseCommand(0x0202), TrayCommand::ShowForm);
    EXPECT_EQ(TrayMouseCommand(0x0205), TrayCommand::PopupMenu);
    // The codes next to the two that act, and those between them, must do nothing, so the match is
    // exact and not by range.
    for (std::uint32_t other : {0x0200u, 0x0201u, 0x0203u, 0x0204u, 0x0206u, 0x0208u})
        EXPECT_EQ(TrayMouseCommand(other), TrayCommand::Nothing) << other;
}

TEST(ChromatagBackgroundImage, IsReadWhereThereIsOneAndToldWhereItCannotBe) {
    testsupport::TempDir dir;
    const std::string picture = (dir / "tile.bmp").string();
    testsupport::WriteFile(picture, "BM");
    const std::string missing = (dir / "missing.bmp").string();

    // The outer result tells failure from success and the inner optional tells whether there is a
    // picture. The two bytes come back as they are, so the content is not checked here.
    EXPECT_EQ(*ReadBackgroundImage(picture), std::optional<std::string>("BM"));
    // No name and a missing file are both a success without a picture, so neither is reported as
    // an error.
    for (const std::string& none : {std::string(), missing})
        EXPECT_EQ(*ReadBackgroundImage(none), std::nullopt) << none;
    // A folder exists but cannot be read as a file, so this is a failure. Only the start of the
    // message is compared, which leaves the system's wording open.
    platform::Result<std::optional<std::string>> folder = ReadBackgroundImage(dir.path().string());
    ASSERT_FALSE(folder);
    EXPECT_EQ(folder.error().rfind("Cannot open file " + dir.path().string() + ": ", 0), 0u)
        << folder.error();
}

TEST(ChromatagPlaceWindow, UsesTheStoredBoundsOnlyWhereTheyAreSane) {
    // The order is width, height, top, left: (600 - 250) / 2 gives the top of 175 and (800 - 411)
    // / 2 gives the left of 194.
    const WindowPosition designed{411, 250, 175, 194}; // centred on the first screen
    const std::vector<ScreenArea> screens{{0, 0, 800, 600}, {800, 0, 1920, 1080}};
    // Size and position are judged apart, so one can fall back while the other is kept. The window
    // must lie wholly on one screen: left 600 plus width 411 is 1011, past the first screen's 800,
    // although the second begins there. Positions near 0x7FFFFFFF would overflow a 32-bit sum with
    // the width.
    const struct {
        const char* what;
        WindowPosition stored;
        WindowPosition placed;
    } cases[] = {
        {"as stored", {411, 250, 60, 50}, {411, 250, 60, 50}},
        {"larger than designed", {500, 300, 60, 50}, {500, 300, 60, 50}},
        {"on the second screen", {411, 250, 100, 1500}, {411, 250, 100, 1500}},
        {"too small to use", {30, 10, 60, 50}, {411, 250, 60, 50}},
        {"too narrow", {30, 250, 60, 50}, {411, 250, 60, 50}},
        {"too low", {411, 10, 60, 50}, {411, 250, 60, 50}},
        {"off every screen", {411, 250, 60, -3000}, {411, 250, 175, 194}},
        {"both", {30, 10, 60, -3000}, designed},
        {"partly off the screen's right edge", {411, 250, 60, 2500}, {411, 250, 175, 194}},
        {"above the screen", {411, 250, -5, 60}, {411, 250, 175, 194}},
        {"across two screens", {411, 250, 60, 600}, {411, 250, 175, 194}},
        {"below a screen", {411, 250, 500, 60}, {411, 250, 175, 194}},
        {"so large it fits no screen", {3000, 2000, 0, 0}, {3000, 2000, 175, 194}},
        {"far beyond the numbers", {411, 250, 0x7FFFFFF0, 0x7FFFFFF0}, {411, 250, 175, 194}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PlaceWindow(c.stored, designed, screens), c.placed) << c.what;
    EXPECT_EQ(PlaceWindow({411, 250, 60, 50}, designed, {}), designed); // no screen at all
}

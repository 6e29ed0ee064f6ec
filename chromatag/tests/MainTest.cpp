// SPDX-License-Identifier: GPL-3.0-or-later
#include "chromatag/core/Main.h"

#include "platform/testsupport/TestSupport.h"

#include <gtest/gtest.h>

using namespace chromatag;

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
    EXPECT_EQ(BackgroundTiles(417, 205, 100, 100), (TileCounts{6, 4}));
    EXPECT_EQ(BackgroundTiles(400, 200, 100, 100), (TileCounts{6, 4}));
    EXPECT_EQ(BackgroundTiles(417, 205, 500, 300), (TileCounts{2, 2}));
    EXPECT_EQ(BackgroundTiles(417, 205, 0, 100), (TileCounts{}));
}

TEST(ChromatagTrayMouse, ReleasesShowTheWindowOrTheMenu) {
    EXPECT_EQ(TrayMouseCommand(0x0202), TrayCommand::ShowForm);
    EXPECT_EQ(TrayMouseCommand(0x0205), TrayCommand::PopupMenu);
    for (std::uint32_t other : {0x0200u, 0x0201u, 0x0203u, 0x0204u, 0x0206u, 0x0208u})
        EXPECT_EQ(TrayMouseCommand(other), TrayCommand::Nothing) << other;
}

TEST(ChromatagBackgroundImage, IsReadWhereThereIsOneAndToldWhereItCannotBe) {
    testsupport::TempDir dir;
    const std::string picture = (dir / "tile.bmp").string();
    testsupport::WriteFile(picture, "BM");
    const std::string missing = (dir / "missing.bmp").string();

    EXPECT_EQ(*ReadBackgroundImage(picture), std::optional<std::string>("BM"));
    for (const std::string& none : {std::string(), missing})
        EXPECT_EQ(*ReadBackgroundImage(none), std::nullopt) << none;
    platform::Result<std::optional<std::string>> folder = ReadBackgroundImage(dir.path().string());
    ASSERT_FALSE(folder);
    EXPECT_EQ(folder.error().rfind("Cannot open file " + dir.path().string() + ": ", 0), 0u)
        << folder.error();
}

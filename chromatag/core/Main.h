// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window's rules that need no window: the start-up switch, the tray's mouse messages,
// and reading and tiling the background picture.

#include "platform/Result.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace chromatag {

enum class StartSwitch { None, Show, Min };

// Only the first argument counts, compared with its letters A to Z lower-cased: "-show", "-min".
StartSwitch ParseStartSwitch(const std::vector<std::string>& arguments);

enum class TrayCommand { Nothing, ShowForm, PopupMenu };

// What a mouse message of the tray icon does: the left button released (0x0202) shows the window,
// the right one released (0x0205) opens the tray menu, anything else nothing.
TrayCommand TrayMouseCommand(std::uint32_t mouseMessage);

struct TileCounts {
    int columns = 0;
    int rows = 0;
    bool operator==(const TileCounts&) const = default;
};

// The tiles that cover a window of the given outer size: (width div pw) + 2 columns and
// (height div ph) + 2 rows, so the last ones may reach beyond the visible area. None for an
// empty picture.
TileCounts BackgroundTiles(int windowWidth, int windowHeight, int pictureWidth, int pictureHeight);

// No picture bigger than this is read (a picture file chosen by mistake stays out of memory).
inline constexpr std::uint64_t MaxBackgroundImageSize = 64 << 20;

// The bytes of the picture that BackgroundImage names; nothing when it is empty or names no file,
// so the window shows no tiles. A file that is there but cannot be read is "Cannot open file
// <path>: <reason>".
platform::Result<std::optional<std::string>> ReadBackgroundImage(const std::string& path);

} // namespace chromatag

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window's rules that need no window: the start-up switch, the tray's mouse messages,
// where the window opens, and reading and tiling the background picture.

#include "chromatag/core/Settings.h"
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

// A screen's area for windows.
struct ScreenArea {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

// Where the main window opens. The stored size where it is at least the designed one in both
// directions (a smaller one could never be made larger: the window has a fixed size), otherwise
// the designed size; the stored position where the window, so placed, lies wholly on one of the
// screens (a screen taken away or made smaller leaves it nowhere), otherwise the designed one.
WindowPosition PlaceWindow(const WindowPosition& stored, const WindowPosition& designed,
                           const std::vector<ScreenArea>& screens);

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

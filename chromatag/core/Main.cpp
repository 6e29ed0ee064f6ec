// SPDX-License-Identifier: GPL-3.0-or-later
#include "chromatag/core/Main.h"

#include "platform/Ascii.h"
#include "platform/AtomicFile.h"
#include "platform/Paths.h"

#include <filesystem>
#include <system_error>

namespace chromatag {

// Turns plain values into decisions: the first argument into a switch, a mouse message into a
// command, stored and designed geometry into a placement, sizes into tile counts. The functions
// share no state and can be called in any order. The picture reader is the one that goes to the
// disk, and it keeps a picture that is absent (an empty optional) apart from a read that failed (a
// Failure).
StartSwitch ParseStartSwitch(const std::vector<std::string>& arguments) {
    if (arguments.empty()) return StartSwitch::None;
    const std::string first = platform::ToAsciiLower(arguments.front());
    if (first == "-show") return StartSwitch::Show;
    if (first == "-min") return StartSwitch::Min;
    return StartSwitch::None;
}

TrayCommand TrayMouseCommand(std::uint32_t mouseMessage) {
    switch (mouseMessage) {
    case 0x0202:
        return TrayCommand::ShowForm;
    case 0x0205:
        return TrayCommand::PopupMenu;
    default:
        return TrayCommand::Nothing;
    }
}

WindowPosition PlaceWindow(const WindowPosition& stored, const WindowPosition& designed,
                           const std::vector<ScreenArea>& screens) {
    WindowPosition at = designed;
    // Width and height are taken together or not at all: 900 x 500 stored against 800 x 600
    // designed gives 800 x 600.
    if (stored.MainWidth >= designed.MainWidth && stored.MainHeight >= designed.MainHeight) {
        at.MainWidth = stored.MainWidth;
        at.MainHeight = stored.MainHeight;
    }
    // In 64 bits: a position of two thousand million must not wrap round onto a screen.
    const auto within = [](std::int64_t from, std::int64_t length, std::int64_t start,
                           std::int64_t size) {
        return from >= start && from + length <= start + size;
    };
    for (const ScreenArea& screen : screens) {
        // Measured with the size chosen above, not the stored one, so this test must come after
        // it.
        if (within(stored.MainLeft, at.MainWidth, screen.left, screen.width) &&
            within(stored.MainTop, at.MainHeight, screen.top, screen.height)) {
            at.MainLeft = stored.MainLeft;
            at.MainTop = stored.MainTop;
            break;
        }
    }
    return at;
}

TileCounts BackgroundTiles(int windowWidth, int windowHeight, int pictureWidth, int pictureHeight) {
    if (pictureWidth <= 0 || pictureHeight <= 0) return {};
    // Division rounds down, so one extra tile covers the remainder and one more goes past it: 100
    // over 30 gives 3 + 2 = 5 columns.
    return {windowWidth / pictureWidth + 2, windowHeight / pictureHeight + 2};
}

platform::Result<std::optional<std::string>> ReadBackgroundImage(const std::string& path) {
    std::error_code ec;
    const std::filesystem::path file = platform::PathFromText(path);
    // A query that fails sets ec and goes on to the read, so its reason is reported instead of
    // passing for a missing file.
    if (path.empty() || (!std::filesystem::exists(file, ec) && !ec))
        return std::optional<std::string>();
    platform::Result<std::string> bytes = platform::ReadWholeFile(file, MaxBackgroundImageSize);
    if (!bytes) return platform::Failure{bytes.error()};
    return std::optional<std::string>(std::move(*bytes));
}

} // namespace chromatag

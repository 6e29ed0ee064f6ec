// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Settings: every setting of Chromatag.ini in one record, read once at start and shared by all
// windows; WriteSettings also keeps the start-up entry in line with StartAtWindowsStart.

#include "chromatag/core/Colors.h"
#include "game/Game.h"
#include "platform/Result.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace chromatag {

struct Settings {
    // General
    bool StartAtWindowsStart = false;
    bool BackupQ3Config = false;
    bool RestoreLastName = false;
    // Quake3
    std::string Quake3;
    std::string Parameters;
    std::vector<std::string> Maps;     // most recently picked first
    std::vector<std::string> CfgFiles; // most recently picked first
    // Colour codes written with the escape byte, as older versions did, for an engine that reads
    // it; the engines players run read only the caret.
    bool EscapeColorCodes = false;
    // Sounds
    std::string SoundFile1;
    std::string SoundFile2;
    std::string SoundFile3;
    // Style
    std::string BackgroundImage;
    ColorValue FunNameBackgroundColor = White;
    std::string FunNameBackgroundColorText;
    ColorValue FunNameTextColor = 0x000000;
    std::string FunNameTextColorText;
    std::string FontName;
    std::int32_t FontSize = 9;
    ColorValue FontColor = AutomaticColor;
    std::int32_t FontCharSet = 0;
    std::string FontText;
    // Misc
    std::string LastFolder;
    std::string Quake3Folder; // ends in a separator; base of every game path

    bool operator==(const Settings&) const = default;
};

// The marker the FunCode's colour codes begin with.
inline char CodeMarker(const Settings& settings) {
    return settings.EscapeColorCodes ? game::EscapeMarker : game::ColourMarker;
}

// The main window's outer bounds, kept in the same file by the window itself.
struct WindowPosition {
    std::int32_t MainWidth;
    std::int32_t MainHeight;
    std::int32_t MainTop;
    std::int32_t MainLeft;
    bool operator==(const WindowPosition&) const = default;
};

// Missing file or keys give the defaults. A file that exists but cannot be read is "Cannot open
// file <settingsFile>: <reason>"; the caller goes on with the defaults, and WriteSettings then
// refuses to write over the file it could not read.
platform::Result<Settings> ReadSettings(const std::filesystem::path& settingsFile);

// Sets or removes the start-up entry for `programFile`, then writes every key of Settings. A
// failed start-up entry stops with "Failed to set data for 'Chromatag'" before the file is
// touched; a failed file write gives "Unable to write to <settingsFile>". Other keys and
// sections of the file stay as they were.
platform::Status WriteSettings(const Settings& settings, const std::filesystem::path& settingsFile,
                               const std::filesystem::path& programFile);

// An unreadable file gives the designed position (ReadSettings has told about the file).
WindowPosition ReadPosition(const std::filesystem::path& settingsFile,
                            const WindowPosition& designed);
platform::Status WritePosition(const std::filesystem::path& settingsFile,
                               const WindowPosition& position);

} // namespace chromatag

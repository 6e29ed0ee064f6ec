#pragma once
// fragtally.ini: one text line and the 320-byte settings record, 354 bytes in all.

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/Result.h"

namespace fragtally {

inline constexpr std::string_view SettingsFile = "fragtally.ini";
inline constexpr std::size_t MaxLogDirectoryLength = 255;
inline constexpr std::size_t MaxTypedNameLength = 60;

struct SetupRecord {
    std::string LogDirectory; // at most 255 bytes
    std::string PlayerName = "Player"; // at most 63 bytes
};

std::string EncodeSettings(const SetupRecord& record); // the 354 bytes of the file
SetupRecord DecodeSettings(std::string_view file);     // a short file reads as far as it goes

// The settings file of one data folder.
class SettingsFile {
public:
    explicit SettingsFile(std::filesystem::path dataFolder);
    // True when the file exists; otherwise writes the defaults (`defaultLogDirectory`, "Player")
    // into `record` and into a new file.
    platform::Result<bool> EnsureSettings(SetupRecord& record, std::string_view defaultLogDirectory);
    platform::Status ReadSettings(SetupRecord& record, std::string_view defaultLogDirectory);
    platform::Status WriteSettings(const SetupRecord& record);
};

} // namespace fragtally

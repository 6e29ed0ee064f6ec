// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// fragtally.ini: one text line and the 320-byte settings record, 354 bytes in all.

#include "platform/Result.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace fragtally {

inline constexpr std::string_view SettingsFileName = "fragtally.ini";
inline constexpr std::string_view SettingsHeader = "//machine generated, do not edit";
inline constexpr std::size_t SettingsSize = 354;
inline constexpr std::size_t MaxLogDirectoryLength = 255;
inline constexpr std::size_t MaxTypedNameLength = 60;
inline constexpr std::string_view DefaultPlayerName = "Player";

struct SetupRecord {
    std::string LogDirectory;                  // at most 255 bytes
    std::string PlayerName{DefaultPlayerName}; // at most 63 bytes
    bool operator==(const SetupRecord&) const = default;
};

// The 354 bytes of the file. A name is cut as CutName cuts it; a longer folder path is cut to 255
// bytes here, but WriteSettings refuses it rather than store a different folder.
std::string EncodeSettings(const SetupRecord& record);
SetupRecord DecodeSettings(std::string_view file); // a short file reads as far as it goes

// A log folder whose path does not fit the record is refused, rather than a different folder
// stored: the failure's text says so and names the folder.
platform::Status CheckLogDirectory(std::string_view folder);

// The folder the Setup dialog opens first, before anything is stored: the data folder, unless
// it holds no console log and an engine's home folder does (~/.q3a/baseq3, ~/.openarena/baseoa:
// the engines write the log there), which is then the first such base game folder.
std::string FirstLogDirectory(const std::filesystem::path& dataFolder);

// The settings file of one data folder.
class SettingsFile {
public:
    explicit SettingsFile(const std::filesystem::path& dataFolder);
    // True when the file exists; otherwise writes the defaults (`defaultLogDirectory`, "Player")
    // into `record` and into a new file.
    platform::Result<bool> EnsureSettings(SetupRecord& record,
                                          std::string_view defaultLogDirectory);
    platform::Status ReadSettings(SetupRecord& record, std::string_view defaultLogDirectory);
    // Fails with "Cannot create file <path>: <reason>", or as CheckLogDirectory.
    platform::Status WriteSettings(const SetupRecord& record);
    // The stored settings, or the defaults when there is no file; never writes.
    platform::Result<SetupRecord> Peek(std::string_view defaultLogDirectory) const;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

} // namespace fragtally

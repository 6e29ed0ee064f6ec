// SPDX-License-Identifier: GPL-3.0-or-later
#include "chromatag/core/Settings.h"

#include "platform/CommaText.h"
#include "platform/ProfileFile.h"
#include "platform/StartupEntry.h"

#include <array>
#include <functional>
#include <string_view>
#include <variant>

namespace chromatag {

namespace {

using platform::ProfileFile;

// Keeps the settings and the window position in one profile file, each in its own sections. The
// settings are driven by the Keys table: ReadKey and WriteKey take one row and choose the file
// form by the type of the member it points to. Both writers go through Update, which loads the
// file, changes it and saves it, so each leaves the other's keys in place. Saving the settings
// also sets the start-up entry, before the file is touched.
constexpr std::string_view StartupEntryName = "Chromatag";

// Lists are comma texts; colours are integers holding the colour's bits.
using Field = std::variant<bool Settings::*, std::int32_t Settings::*, ColorValue Settings::*,
                           std::string Settings::*, std::vector<std::string> Settings::*>;

// One row ties a place in the file to a member of Settings, and reading and writing both follow
// it. A new setting needs a row and a larger array size; a size beyond the number of rows would
// leave rows with a null member pointer.
struct Key {
    std::string_view section;
    std::string_view name;
    Field field;
};

// In the order they are read and written.
const std::array<Key, 23> Keys{{
    {"General", "StartAtWindowsStart", &Settings::StartAtWindowsStart},
    {"General", "BackupQ3Config", &Settings::BackupQ3Config},
    {"General", "RestoreLastName", &Settings::RestoreLastName},
    {"Quake3", "Quake3", &Settings::Quake3},
    {"Quake3", "Parameters", &Settings::Parameters},
    {"Quake3", "Maps", &Settings::Maps},
    {"Quake3", "CfgFiles", &Settings::CfgFiles},
    {"Quake3", "EscapeColorCodes", &Settings::EscapeColorCodes},
    {"Sounds", "SoundFile1", &Settings::SoundFile1},
    {"Sounds", "SoundFile2", &Settings::SoundFile2},
    {"Sounds", "SoundFile3", &Settings::SoundFile3},
    {"Style", "BackgroundImage", &Settings::BackgroundImage},
    {"Style", "FunNameBackgroundColor", &Settings::FunNameBackgroundColor},
    {"Style", "FunNameBackgroundColorText", &Settings::FunNameBackgroundColorText},
    {"Style", "FunNameTextColor", &Settings::FunNameTextColor},
    {"Style", "FunNameTextColorText", &Settings::FunNameTextColorText},
    {"Style", "FontName", &Settings::FontName},
    {"Style", "FontSize", &Settings::FontSize},
    {"Style", "FontColor", &Settings::FontColor},
    {"Style", "FontCharSet", &Settings::FontCharSet},
    {"Style", "FontText", &Settings::FontText},
    {"Misc", "LastFolder", &Settings::LastFolder},
    {"Misc", "Quake3Folder", &Settings::Quake3Folder},
}};

// Joins several lambdas into one callable, from which std::visit picks by the type of the member
// pointer. A kind added to Field without a lambda in both visits does not compile.
template <class... F> struct Overloaded : F... { using F::operator()...; };
template <class... F> Overloaded(F...) -> Overloaded<F...>;

void ReadKey(const ProfileFile& file, const Key& key, Settings& settings) {
    // The fallbacks come from a fresh Settings, not from the one being filled, so what it held
    // before has no influence.
    const Settings defaults;
    std::visit(Overloaded{
                   [&](bool Settings::*f) {
                       settings.*f = file.ReadBool(key.section, key.name, defaults.*f);
                   },
                   [&](std::int32_t Settings::*f) {
                       settings.*f = file.ReadInteger(key.section, key.name, defaults.*f);
                   },
                   [&](ColorValue Settings::*f) {
                       // The profile deals in signed integers, so a colour is cast on the way in
                       // and out: pure red, 0x0000FF, is the number 255.
                       settings.*f = static_cast<ColorValue>(file.ReadInteger(
                           key.section, key.name, static_cast<std::int32_t>(defaults.*f)));
                   },
                   [&](std::string Settings::*f) {
                       settings.*f = file.ReadString(key.section, key.name, defaults.*f);
                   },
                   [&](std::vector<std::string> Settings::*f) {
                       // Unlike the other kinds, a list passes no default from Settings to the
                       // profile.
                       settings.*f =
                           platform::ReadCommaText(file.ReadString(key.section, key.name));
                   },
               },
               key.field);
}

// The counterpart of ReadKey. The two must agree on the form of each kind, or a saved file no
// longer reads back as the same values.
void WriteKey(ProfileFile& file, const Key& key, const Settings& settings) {
    std::visit(
        Overloaded{
            [&](bool Settings::*f) { file.WriteBool(key.section, key.name, settings.*f); },
            [&](std::int32_t Settings::*f) {
                file.WriteInteger(key.section, key.name, settings.*f);
            },
            [&](ColorValue Settings::*f) {
                file.WriteInteger(key.section, key.name, static_cast<std::int32_t>(settings.*f));
            },
            [&](std::string Settings::*f) { file.WriteString(key.section, key.name, settings.*f); },
            [&](std::vector<std::string> Settings::*f) {
                file.WriteString(key.section, key.name, platform::WriteCommaText(settings.*f));
            },
        },
        key.field);
}

// An unreadable file is never written over: its other keys would be lost.
platform::Status Update(const std::filesystem::path& settingsFile,
                        const std::function<void(ProfileFile&)>& change) {
    // Prepared once for both ways to fail; the caller gets this text and not the reason given by
    // the load or the save.
    const platform::Failure unable{"Unable to write to " + settingsFile.string()};
    platform::Result<ProfileFile> file = ProfileFile::Load(settingsFile);
    if (!file) return unable;
    // Works on the loaded contents, so keys that the change does not name are saved along with the
    // rest.
    change(*file);
    if (!file->Save(settingsFile)) return unable;
    return {};
}

// Not a section of the Keys table, so WriteSettings does not touch the position.
constexpr std::string_view PositionSection = "Position";

} // namespace

// An unreadable file is a Failure and not a set of defaults, so the caller can tell the two apart.
platform::Result<Settings> ReadSettings(const std::filesystem::path& settingsFile) {
    Settings settings;
    platform::Result<ProfileFile> file = ProfileFile::Load(settingsFile);
    if (!file) return platform::Failure{file.error()};
    for (const Key& key : Keys)
        ReadKey(*file, key, settings);
    return settings;
}

platform::Status WriteSettings(const Settings& settings, const std::filesystem::path& settingsFile,
                               const std::filesystem::path& programFile) {
    platform::Status startup =
        platform::SetStartupEntry(StartupEntryName, programFile, settings.StartAtWindowsStart);
    // Stops before the file is written, so a failed start-up entry leaves the stored settings as
    // they were.
    if (!startup) return startup;
    return Update(settingsFile, [&](ProfileFile& file) {
        for (const Key& key : Keys)
            WriteKey(file, key, settings);
    });
}

// A file that cannot be loaded is no error here, unlike in ReadSettings: the designed position is
// returned. Otherwise each number has its own designed fallback, so the result may mix stored and
// designed values. They are not checked against the screens here; PlaceWindow does that.
WindowPosition ReadPosition(const std::filesystem::path& settingsFile,
                            const WindowPosition& designed) {
    WindowPosition position = designed;
    platform::Result<ProfileFile> file = ProfileFile::Load(settingsFile);
    if (!file) return position;
    position.MainWidth = file->ReadInteger(PositionSection, "MainWidth", designed.MainWidth);
    position.MainHeight = file->ReadInteger(PositionSection, "MainHeight", designed.MainHeight);
    position.MainTop = file->ReadInteger(PositionSection, "MainTop", designed.MainTop);
    position.MainLeft = file->ReadInteger(PositionSection, "MainLeft", designed.MainLeft);
    return position;
}

platform::Status WritePosition(const std::filesystem::path& settingsFile,
                               const WindowPosition& position) {
    // All four numbers go into one Update, so they are saved together by a single save.
    return Update(settingsFile, [&](ProfileFile& file) {
        file.WriteInteger(PositionSection, "MainWidth", position.MainWidth);
        file.WriteInteger(PositionSection, "MainHeight", position.MainHeight);
        file.WriteInteger(PositionSection, "MainTop", position.MainTop);
        file.WriteInteger(PositionSection, "MainLeft", position.MainLeft);
    });
}

} // namespace chromatag

// SPDX-License-Identifier: GPL-3.0-or-later
#include "fragtally/core/Setup.h"

#include "platform/testsupport/TestSupport.h"

#include <gtest/gtest.h>

namespace fragtally {
namespace {

namespace fs = std::filesystem;
using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;

std::string Field(std::string_view text, std::size_t size) {
    std::string field(text);
    field.resize(size, '\0');
    return field;
}

std::string File(std::string_view directory, std::string_view name) {
    return "//machine generated, do not edit\r\n" + Field(directory, 256) + Field(name, 64);
}

TEST(Settings, EncodeIsThe354ByteLayout) {
    std::string bytes = EncodeSettings({"/games/quake3", "Bob"});
    EXPECT_EQ(bytes.size(), 354u);
    EXPECT_EQ(bytes, File("/games/quake3", "Bob"));
    // Names are cut as everywhere else; the folder to what its field holds.
    EXPECT_EQ(EncodeSettings({std::string(300, 'd'), std::string(70, 'n')}),
              File(std::string(255, 'd'), std::string(63, 'n')));
}

TEST(Settings, DecodeReadsAfterTheFirstLineFeed) {
    EXPECT_EQ(DecodeSettings(File("/q3", "Bob")), (SetupRecord{"/q3", "Bob"}));
    // A first line changed by hand.
    EXPECT_EQ(DecodeSettings("edited\n" + Field("/q3", 256) + Field("Al", 64)),
              (SetupRecord{"/q3", "Al"}));
    // A first line longer than 511 characters: the record follows its first 511.
    EXPECT_EQ(DecodeSettings(std::string(600, '/') + Field("x", 256)).LogDirectory,
              std::string(89, '/') + "x");
    // Short files read as far as they go.
    EXPECT_EQ(DecodeSettings(File("/q3", "Bob").substr(0, 40)), (SetupRecord{"/q3", ""}));
    EXPECT_EQ(DecodeSettings(File("/q3", "Bobby").substr(0, 34 + 256 + 3)),
              (SetupRecord{"/q3", "Bob"}));
    EXPECT_EQ(DecodeSettings(""), (SetupRecord{"", ""}));
    // Fields without their NUL keep what the record can hold.
    EXPECT_EQ(DecodeSettings("\n" + std::string(320, 'z')),
              (SetupRecord{std::string(255, 'z'), std::string(63, 'z')}));
}

TEST(SettingsFile, FirstStartWritesTheDefaults) {
    TempDir dir;
    SettingsFile settings(dir.path());
    SetupRecord record{"/elsewhere", "Someone"};
    auto existed = settings.EnsureSettings(record, dir.path().string());
    ASSERT_TRUE(existed);
    EXPECT_FALSE(*existed);
    EXPECT_EQ(record, (SetupRecord{dir.path().string(), "Player"}));
    EXPECT_EQ(ReadFile(dir / "fragtally.ini"), File(dir.path().string(), "Player"));

    record = {"/elsewhere", "Someone"};
    EXPECT_TRUE(settings.EnsureSettings(record, "/default").value());
    EXPECT_EQ(record.PlayerName, "Someone"); // an existing file leaves the record alone
}

TEST(SettingsFile, WriteAndReadBack) {
    TempDir dir;
    SettingsFile settings(dir.path());
    ASSERT_TRUE(settings.WriteSettings({"/q3/baseq3", ""}));
    SetupRecord record;
    ASSERT_TRUE(settings.ReadSettings(record, "/default"));
    EXPECT_EQ(record, (SetupRecord{"/q3/baseq3", ""}));
    EXPECT_EQ(fs::file_size(dir / "fragtally.ini"), 354u);

    WriteFile(dir / "fragtally.ini", File("/q3", "Bob").substr(0, 100));
    ASSERT_TRUE(settings.ReadSettings(record, "/default"));
    EXPECT_EQ(record, (SetupRecord{"/q3", ""}));
}

TEST(SettingsFile, PeekNeverWrites) {
    TempDir dir;
    SettingsFile settings(dir.path());
    EXPECT_EQ(settings.Peek("/data").value(), (SetupRecord{"/data", "Player"}));
    EXPECT_FALSE(fs::exists(dir / "fragtally.ini"));
}

TEST(SettingsFile, FailuresAreReported) {
    SKIP_WITHOUT_POSIX("a folder that refuses writes");
    TempDir dir;
    SettingsFile settings(dir.path());
    auto tooLong = settings.WriteSettings({std::string(256, 'd'), "Bob"});
    ASSERT_FALSE(tooLong);
    EXPECT_NE(tooLong.error().find("longer than 255 characters"), std::string::npos);
    EXPECT_FALSE(fs::exists(dir / "fragtally.ini"));

    testsupport::MakeReadOnly(dir.path());
    auto written = settings.WriteSettings({"/q3", "Bob"});
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error(),
              "Cannot create file " + (dir / "fragtally.ini").string() + ": Permission denied");
    SetupRecord record;
    EXPECT_FALSE(settings.EnsureSettings(record, "/q3"));
}

// Before anything is stored, the dialog opens where the game writes its log: the data folder when
// the log is there (a start in the game's folder), else the engines' home folder that holds one.
TEST(FirstLogDirectory, IsTheDataFolderOrTheHomeWhereTheEngineWritesTheLog) {
    SKIP_WITHOUT_POSIX("the engines' home folders on Linux (~/.q3a, ~/.openarena)");
    testsupport::IsolatedHome home;
    TempDir data;
    const fs::path ioquake3 = home.home() / ".q3a" / "BaseQ3";
    const fs::path openArena = home.home() / ".openarena" / "baseoa";
    fs::create_directories(ioquake3);
    fs::create_directories(openArena);
    EXPECT_EQ(FirstLogDirectory(data.path()), data.path().string()); // no log anywhere

    WriteFile(openArena / "qconsole.log", "");
    EXPECT_EQ(FirstLogDirectory(data.path()), openArena.string());
    WriteFile(ioquake3 / "QConsole.log", ""); // the first home with a log, as it is spelled
    EXPECT_EQ(FirstLogDirectory(data.path()), ioquake3.string());

    WriteFile(data / "qconsole.log", "");
    EXPECT_EQ(FirstLogDirectory(data.path()), data.path().string());
}

} // namespace
} // namespace fragtally

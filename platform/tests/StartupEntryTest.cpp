// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/StartupEntry.h"

#include "platform/testsupport/TestSupport.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;

TEST(StartupEntry, IsWrittenAndRemovedInTheAutostartFolder) {
    SKIP_WITHOUT_POSIX("an XDG autostart folder");
    // The isolated home has to exist before a path is asked for, because the entry is expected
    // under its config folder.
    testsupport::IsolatedHome home;
    const fs::path entry = home.configHome() / "autostart" / "chromatag.desktop";
    // An assertion, so that the test stops before it writes or removes an entry at some other
    // path. The file name is the program's name in lower case.
    ASSERT_EQ(platform::AutostartEntryPath("Chromatag"), entry);

    // Turning it off when there is none is no error.
    EXPECT_TRUE(platform::SetStartupEntry("Chromatag", "/opt/q3/chromatag", false).ok());
    EXPECT_FALSE(fs::exists(entry));

    ASSERT_TRUE(platform::SetStartupEntry("Chromatag", "/opt/q3/chromatag", true).ok());
    // The whole text is compared, so an added key or a changed order fails here too.
    EXPECT_EQ(testsupport::ReadFile(entry), "[Desktop Entry]\n"
                                            "Type=Application\n"
                                            "Name=Chromatag\n"
                                            "Exec=\"/opt/q3/chromatag\"\n"
                                            "Icon=org.example.arena_dispatch.chromatag\n"
                                            "Terminal=false\n"
                                            "X-GNOME-Autostart-enabled=true\n");

    ASSERT_TRUE(platform::SetStartupEntry("Chromatag", "/opt/q3/chromatag", false).ok());
    EXPECT_FALSE(fs::exists(entry));
}

TEST(StartupEntry, IsTheMachinesRunValueOnWindows) {
    SKIP_WITHOUT_WINDOWS("the registry's Run key");
    testsupport::IsolatedHome home;
    // The folder names hold spaces, so the stored command needs its quotes to be read as one
    // program path.
    const fs::path program = L"C:\\Program Files\\Quake III\\chromatag.exe";
    EXPECT_TRUE(platform::SetStartupEntry("Chromatag", program, false).ok());
    EXPECT_EQ(testsupport::RunValue("Chromatag"), std::nullopt);
    ASSERT_TRUE(platform::SetStartupEntry("Chromatag", program, true).ok());
    EXPECT_EQ(testsupport::RunValue("Chromatag"),
              "\"C:\\Program Files\\Quake III\\chromatag.exe\"");
    ASSERT_TRUE(platform::SetStartupEntry("Chromatag", program, false).ok());
    EXPECT_EQ(testsupport::RunValue("Chromatag"), std::nullopt);
}

// Two escapings are stacked. Quoting puts a backslash before $, a backquote, a double quote or a
// backslash, then the desktop file's own string rule doubles each backslash. So $ is written as
// two backslashes and $, and one backslash ends up as four. A percent sign is doubled because a
// single one starts a field code.
TEST(StartupEntry, QuotesThePathAsOneArgument) {
    const struct {
        const char* path;
        const char* exec;
    } cases[] = {
        {"/a b/prog", "Exec=\"/a b/prog\"\n"},
        {"/x$HOME/`id`", "Exec=\"/x\\\\$HOME/\\\\`id\\\\`\"\n"},
        {"/q\"uote\\", "Exec=\"/q\\\\\"uote\\\\\\\\\"\n"},
        {"/100%/p", "Exec=\"/100%%/p\"\n"},
    };
    for (const auto& c : cases) {
        std::optional<std::string> text = platform::AutostartEntryText("P", c.path);
        ASSERT_TRUE(text);
        EXPECT_NE(text->find(c.exec), std::string::npos) << *text;
    }
    // A line break in the path would start a new key in the file, so no text is made at all.
    EXPECT_FALSE(platform::AutostartEntryText("P", "/a\nExec=evil"));
}

TEST(StartupEntry, AFailureNamesTheValue) {
    SKIP_WITHOUT_POSIX("a folder that refuses writes");
    testsupport::IsolatedHome home;
    fs::create_directories(home.configHome() / "autostart");
    // Made read-only only after it exists, so that writing the entry is what fails. The expected
    // error names the value and not the file.
    testsupport::MakeReadOnly(home.configHome() / "autostart");
    platform::Status on = platform::SetStartupEntry("Chromatag", "/opt/q3/chromatag", true);
    ASSERT_FALSE(on.ok());
    EXPECT_EQ(on.error(), "Failed to set data for 'Chromatag'");
}

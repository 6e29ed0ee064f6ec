// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/StartupEntry.h"

#include "platform/Ascii.h"
#include "platform/Folders.h"
#include "platform/Paths.h"

namespace fs = std::filesystem;

namespace platform {

Failure FailedToSetData(std::string_view name) {
    return {"Failed to set data for '" + std::string(name) + "'"};
}

fs::path AutostartEntryPath(std::string_view name) {
    return UserConfigFolder() / "autostart" / PathFromText(ToAsciiLower(name) + ".desktop");
}

std::optional<std::string> AutostartEntryText(std::string_view name, const fs::path& program) {
    // The program path is one quoted argument of Exec: inside the quotes ", `, $ and \ take a
    // backslash, then the value's own escaping doubles every backslash, and % starts a field code.
    std::string exec = "\"";
    for (char c : TextOf(program)) {
        if (static_cast<unsigned char>(c) < 0x20 || c == '\x7F') return std::nullopt;
        if (c == '"' || c == '`' || c == '$') {
            exec += "\\\\";
        } else if (c == '\\') {
            exec += "\\\\\\";
        } else if (c == '%') {
            exec += '%';
        }
        exec += c;
    }
    exec += '"';
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=" +
           std::string(name) +
           "\n"
           "Exec=" +
           exec +
           "\n"
           "Icon=" +
           DesktopId(program.filename().string()) +
           "\n"
           "Terminal=false\n"
           "X-GNOME-Autostart-enabled=true\n";
}

} // namespace platform

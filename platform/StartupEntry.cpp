// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/StartupEntry.h"

#include <optional>
#include <string>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#else
#include "platform/Ascii.h"
#include "platform/AtomicFile.h"
#include "platform/Folders.h"
#endif

namespace fs = std::filesystem;

namespace platform {

namespace {

Failure FailedToSetData(std::string_view name) {
    return {"Failed to set data for '" + std::string(name) + "'"};
}

} // namespace

#ifdef _WIN32

Status SetStartupEntry(std::string_view name, const fs::path& program, bool on) {
    HKEY key;
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run", 0,
                        nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return FailedToSetData(name);
    const std::string value(name);
    LONG result;
    if (on) {
        const std::string data = "\"" + program.string() + "\"";
        result = RegSetValueExA(key, value.c_str(), 0, REG_SZ,
                                reinterpret_cast<const BYTE*>(data.c_str()),
                                static_cast<DWORD>(data.size() + 1));
    } else {
        result = RegDeleteValueA(key, value.c_str());
        if (result == ERROR_FILE_NOT_FOUND) result = ERROR_SUCCESS;
    }
    RegCloseKey(key);
    return result == ERROR_SUCCESS ? Status() : Status(FailedToSetData(name));
}

#else

fs::path AutostartEntryPath(std::string_view name) {
    return UserConfigFolder() / "autostart" / (ToAsciiLower(name) + ".desktop");
}

std::optional<std::string> AutostartEntryText(std::string_view name, const fs::path& program) {
    // The program path is one quoted argument of Exec: inside the quotes ", `, $ and \ take a
    // backslash, then the value's own escaping doubles every backslash, and % starts a field code.
    std::string exec = "\"";
    for (char c : program.string()) {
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

Status SetStartupEntry(std::string_view name, const fs::path& program, bool on) {
    const fs::path entry = AutostartEntryPath(name);
    std::error_code ec;
    if (!on) {
        fs::remove(entry, ec);
        return ec ? Status(FailedToSetData(name)) : Status();
    }
    std::optional<std::string> text = AutostartEntryText(name, program);
    if (!text) return FailedToSetData(name);
    fs::create_directories(entry.parent_path(), ec);
    if (ec || !WriteFileAtomically(entry, *text)) return FailedToSetData(name);
    return {};
}

#endif

} // namespace platform

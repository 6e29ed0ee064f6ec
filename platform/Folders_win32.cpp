// SPDX-License-Identifier: GPL-3.0-or-later
// The program's path and the user's folders on Windows: GetModuleFileNameW and the profile's
// variables.

#include "platform/Folders.h"
#include "platform/Paths.h"
#include "platform/Process.h"
#include "platform/Win32.h"

#include <string>

namespace fs = std::filesystem;

namespace platform {

namespace {

fs::path FolderOf(std::string_view variable) {
    std::optional<std::string> value = EnvironmentVariable(variable);
    return value ? PathFromText(*value) : fs::path();
}

} // namespace

fs::path ProgramFile() {
    // A path may be longer than MAX_PATH; the buffer grows until the whole path fits.
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0) return {};
        if (length < buffer.size()) {
            buffer.resize(length);
            return buffer;
        }
        buffer.resize(buffer.size() * 2);
    }
}

fs::path UserHomeFolder() {
    return FolderOf("USERPROFILE");
}

fs::path UserConfigFolder() {
    return FolderOf("APPDATA");
}

fs::path UserDataFolder() {
    return FolderOf("APPDATA");
}

} // namespace platform

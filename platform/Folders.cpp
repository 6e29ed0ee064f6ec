// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Folders.h"

#include <cstdlib>
#include <string>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace platform {

fs::path ProgramFile() {
#ifdef _WIN32
    char buffer[MAX_PATH];
    DWORD length = GetModuleFileNameA(nullptr, buffer, MAX_PATH);
    return fs::path(std::string(buffer, length));
#else
    std::error_code ec;
    return fs::read_symlink("/proc/self/exe", ec);
#endif
}

namespace {

#ifndef _WIN32
// The base directory rules: a relative XDG variable is invalid and is ignored.
fs::path XdgFolder(const char* variable, const fs::path& fallbackInHome) {
    const char* value = std::getenv(variable);
    if (value && fs::path(value).is_absolute()) return value;
    return UserHomeFolder() / fallbackInHome;
}
#endif

} // namespace

fs::path UserHomeFolder() {
#ifdef _WIN32
    const char* home = std::getenv("USERPROFILE");
#else
    const char* home = std::getenv("HOME");
#endif
    return home ? fs::path(home) : fs::path();
}

fs::path UserConfigFolder() {
#ifdef _WIN32
    const char* appData = std::getenv("APPDATA");
    return appData ? fs::path(appData) : fs::path();
#else
    return XdgFolder("XDG_CONFIG_HOME", ".config");
#endif
}

fs::path UserDataFolder() {
#ifdef _WIN32
    return UserConfigFolder();
#else
    return XdgFolder("XDG_DATA_HOME", fs::path(".local") / "share");
#endif
}

bool IsWritableFolder(const fs::path& folder) {
#ifdef _WIN32
    fs::path probe = folder / ".write-test.tmp";
    HANDLE file = CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    CloseHandle(file);
    return true;
#else
    std::string pattern = (folder / ".write-test.XXXXXX").string();
    int fd = ::mkstemp(pattern.data());
    if (fd < 0) return false;
    ::close(fd);
    ::unlink(pattern.c_str());
    return true;
#endif
}

} // namespace platform

// SPDX-License-Identifier: GPL-3.0-or-later
// The start-up entry on Windows: a value of the machine's Run key.

#include "platform/StartupEntry.h"
#include "platform/Win32.h"

#include <string>

namespace platform {

// Opens the Run key, creating it if needed, then sets or deletes one value and closes the key
// before reporting the outcome.
Status SetStartupEntry(std::string_view name, const std::filesystem::path& program, bool on) {
    HKEY key;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run", 0,
                        nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return FailedToSetData(name);
    const std::wstring value = win32::Wide(name);
    LSTATUS result;
    if (on) {
        // The quotes keep a path with spaces in one piece.
        const std::wstring data = L"\"" + program.native() + L"\"";
        // The size is in bytes and includes the NUL: an 8-character path is 10 with quotes, so 22
        // bytes.
        result = RegSetValueExW(key, value.c_str(), 0, REG_SZ,
                                reinterpret_cast<const BYTE*>(data.c_str()),
                                static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t)));
    } else {
        result = RegDeleteValueW(key, value.c_str());
        // A value already absent is the state asked for.
        if (result == ERROR_FILE_NOT_FOUND) result = ERROR_SUCCESS;
    }
    RegCloseKey(key);
    return result == ERROR_SUCCESS ? Status() : Status(FailedToSetData(name));
}

} // namespace platform

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the Windows side of platform/ shares, for its *_win32.cpp files only: the suite's texts
// (UTF-8) crossing to the system's (UTF-16), and the system's errors as error codes.

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>
#include <windows.h>

namespace platform::win32 {

// UTF-8 as UTF-16. Bytes that are no UTF-8 are taken in the ANSI code page, as the programs
// that wrote such bytes meant them.
std::wstring Wide(std::string_view text);
// UTF-16 as UTF-8.
std::string Narrow(std::wstring_view text);

// A system error as an error code: where it has a portable meaning (no such file, access
// denied, the disk full...), the generic code, whose reason reads as it does elsewhere;
// otherwise the system's own, with the system's text.
std::error_code ErrorOf(DWORD error);
std::error_code LastError();

// The command line that starts `program` with `args` after its name, each quoted as the C run
// time splits a command line again (a blank or a quote inside, backslashes before a quote).
std::wstring CommandLine(const std::filesystem::path& program,
                         const std::vector<std::string>& args);

// A handle closed when it goes out of scope.
class Handle {
public:
    explicit Handle(HANDLE handle = INVALID_HANDLE_VALUE) : handle_(handle) {}
    ~Handle() {
        if (IsOpen()) CloseHandle(handle_);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    bool IsOpen() const { return handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr; }
    HANDLE get() const { return handle_; }

private:
    HANDLE handle_;
};

} // namespace platform::win32

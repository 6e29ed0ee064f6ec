// SPDX-License-Identifier: GPL-3.0-or-later
// The running program on Windows.

#include "platform/Process.h"
#include "platform/Win32.h"

#include <algorithm>
#include <bit>
#include <shellapi.h>

namespace platform {

using win32::Narrow;
using win32::Wide;

// Wraps the Win32 calls for the command line, environment, affinity and child processes, turning
// UTF-16 into the suite's text on the way out and back on the way in. The functions share no
// state.
std::vector<std::string> ProgramArguments(int, char**) {
    int count = 0;
    LPWSTR* words = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> args;
    // Word 0 is the program's own name; a null words, from a failed split, leaves the list empty.
    for (int i = 1; words && i < count; ++i)
        args.push_back(Narrow(words[i]));
    LocalFree(words);
    return args;
}

std::optional<std::string> EnvironmentVariable(std::string_view name) {
    const std::wstring wideName = Wide(name);
    std::wstring value(64, L'\0');
    for (;;) {
        // A length of 0 can mean an empty value or a missing variable, so the last error is
        // cleared first; a stale code would make an empty value look missing.
        SetLastError(ERROR_SUCCESS);
        const DWORD length = GetEnvironmentVariableW(wideName.c_str(), value.data(),
                                                     static_cast<DWORD>(value.size()));
        if (length == 0 && GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
        // On success the length leaves out the NUL: 63 characters fit the first buffer, while 64
        // return 65 and go round again.
        if (length < value.size()) {
            value.resize(length);
            return Narrow(value);
        }
        value.resize(length); // the size it needs, its NUL included
    }
}

unsigned UsableCores() {
    DWORD_PTR process = 0, system = 0;
    // Each set bit is one processor, so a mask of 0x0D gives 3.
    if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system) && process != 0)
        return static_cast<unsigned>(std::popcount(process));
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    return std::max<unsigned>(1, info.dwNumberOfProcessors);
}

bool HasDisplay() {
    return true;
}

std::error_code ReplaceProgram(const std::filesystem::path& program,
                               const std::vector<std::string>& args) {
    // CreateProcessW may write into the command line, so it needs a buffer of its own.
    std::wstring commandLine = win32::CommandLine(program, args);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION child{};
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                        nullptr, &startup, &child))
        return win32::LastError();
    CloseHandle(child.hThread);
    WaitForSingleObject(child.hProcess, INFINITE);
    // Stays 1, a failure, if the child's status cannot be read.
    DWORD status = 1;
    GetExitCodeProcess(child.hProcess, &status);
    ExitProcess(status);
}

} // namespace platform

// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Win32.h"

#include <limits>

namespace platform::win32 {

namespace {

// The system is asked twice: the first call, given no buffer, only counts the characters, and the
// second fills a string of that length. As the size is passed, zero bytes inside the text are
// converted like others and no terminator is counted.
std::wstring Convert(UINT codePage, DWORD flags, std::string_view text) {
    if (text.empty()) return {};
    // The API takes an int, so the size is capped at its maximum; a plain cast could turn
    // negative, and -1 means "up to the terminator".
    const int size =
        static_cast<int>(std::min<std::size_t>(text.size(), std::numeric_limits<int>::max()));
    const int length = MultiByteToWideChar(codePage, flags, text.data(), size, nullptr, 0);
    if (length <= 0) return {};
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(codePage, flags, text.data(), size, wide.data(), length);
    return wide;
}

} // namespace

std::wstring Wide(std::string_view text) {
    std::wstring wide = Convert(CP_UTF8, MB_ERR_INVALID_CHARS, text);
    // One bad byte makes the strict conversion fail as a whole, so the entire text, not just that
    // byte, is read again in the ANSI code page.
    if (wide.empty() && !text.empty()) wide = Convert(CP_ACP, 0, text);
    return wide;
}

std::string Narrow(std::wstring_view text) {
    if (text.empty()) return {};
    const int size =
        static_cast<int>(std::min<std::size_t>(text.size(), std::numeric_limits<int>::max()));
    const int length =
        WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
    if (length <= 0) return {};
    std::string narrow(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), size, narrow.data(), length, nullptr, nullptr);
    return narrow;
}

std::error_code ErrorOf(DWORD error) {
    const std::error_condition portable =
        std::system_category().default_error_condition(static_cast<int>(error));
    // For example, ERROR_ACCESS_DENIED (5) becomes the generic EACCES (13).
    if (portable.category() == std::generic_category())
        return {portable.value(), std::generic_category()};
    return {static_cast<int>(error), std::system_category()};
}

// Call it straight after the call that failed, since a later system call may overwrite the
// thread's last error.
std::error_code LastError() {
    return ErrorOf(GetLastError());
}

namespace {

std::wstring QuotedArgument(const std::wstring& argument) {
    // An empty argument must be quoted or it would vanish from the line. Backslashes alone need no
    // quotes: C:\a\b stays as it is.
    if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos)
        return argument;
    std::wstring quoted = L"\"";
    std::size_t backslashes = 0;
    for (wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // Backslashes are special only before a quote. One backslash and a quote become 2 * 1 + 1
        // = 3 backslashes and the quote; before another character the count is unchanged.
        quoted.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        backslashes = 0;
        quoted += c;
    }
    // The closing quote follows these, so they are doubled, or the last one would escape it.
    quoted.append(2 * backslashes, L'\\');
    return quoted + L'"';
}

} // namespace

std::wstring CommandLine(const std::filesystem::path& program,
                         const std::vector<std::string>& args) {
    std::wstring line = QuotedArgument(program.native());
    for (const std::string& arg : args)
        line += L' ' + QuotedArgument(Wide(arg));
    return line;
}

} // namespace platform::win32

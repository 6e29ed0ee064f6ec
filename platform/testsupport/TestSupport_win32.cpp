// SPDX-License-Identifier: GPL-3.0-or-later
// The test helpers on Windows.

#include "platform/KeyStore.h"
#include "platform/Paths.h"
#include "platform/Process.h"
#include "platform/Win32.h"
#include "platform/testsupport/TestSupport.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <random>
#include <stdexcept>

namespace fs = std::filesystem;

namespace testsupport {

using platform::win32::Narrow;
using platform::win32::Wide;

namespace {

// Supplies the Windows side of the helpers: temporary folders, a registry redirected for the
// length of a test, processor binding and spawned programs. Registry values pass through the same
// parser and formatter as key exports, sorted by name, so that a key's real content and an
// expected text can be compared. A spawned program writes into a pipe that a reader thread polls,
// while the test's thread waits on the process handle; both handles stay open until that reader is
// joined. What Windows cannot imitate throws with a hint to skip the test, or reports false.
HANDLE Win32Handle(std::intptr_t handle) {
    return reinterpret_cast<HANDLE>(handle);
}

// A name no other test of this run, nor of another run at the same time, has.
std::wstring UniqueName() {
    // The process id tells apart programs running at once, the counter the calls within one, and
    // the random number those of an earlier process that had the same id.
    static std::atomic<unsigned> counter{0};
    // One generator per thread, as a shared one would need a lock.
    thread_local std::mt19937 random{std::random_device{}()};
    return std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(counter++) + L"-" +
           std::to_wstring(random());
}

// Each home's keys are a key of their own under Software, named with this and a unique name: a
// parent they shared would be removed by one test's end while another's start made its key in it.
constexpr std::wstring_view TestKeys = L"Software\\q3suite-test-";

std::wstring SubKey(std::string_view path) {
    std::string joined;
    // The separator goes before every part but the first: parts A and B give A\B.
    for (const std::string& part : platform::KeyPathComponents(path))
        joined.append(joined.empty() ? "" : "\\").append(part);
    return Wide(joined);
}

// Text types are held in the registry as UTF-16 and must be converted; the data of other types is
// passed on byte for byte.
bool IsText(DWORD type) {
    return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ;
}

// The export of the key `path` with `values` in the order of their names.
std::string ByName(std::string_view path, std::vector<platform::KeyValue> values) {
    // Compares without regard to case, as the registry does with its names. KeyText and AsKeyText
    // both end here, which gives their results the same order.
    std::sort(values.begin(), values.end(),
              [](const platform::KeyValue& a, const platform::KeyValue& b) {
                  return _stricmp(a.name.c_str(), b.name.c_str()) < 0;
              });
    return platform::FormatKeyFile(platform::KeyNameOf(path), values);
}

} // namespace

TempDir::TempDir() {
    for (int attempt = 0; attempt < 100; ++attempt) {
        fs::path candidate = fs::temp_directory_path() / (L"q3suite-test-" + UniqueName());
        // Creation fails when the name exists, so success means the folder is new and this test's
        // own. After a failure another name is tried.
        if (CreateDirectoryW(candidate.c_str(), nullptr)) {
            path_ = std::move(candidate);
            return;
        }
    }
    throw std::runtime_error("cannot make a temporary folder");
}

namespace {

// _wputenv_s keeps the C run time's copy and the system's in step; an empty value unsets.
EnvironmentFunctions environment{
    [](const char* name, const char* value) {
        return _wputenv_s(Wide(name).c_str(), Wide(value).c_str()) == 0;
    },
    [](const char* name) { return _wputenv_s(Wide(name).c_str(), L"") == 0; },
};

} // namespace

void UseEnvironmentFunctions(EnvironmentFunctions functions) {
    // Open scopes restore their variables through the new functions too, as ~ScopedEnv looks them
    // up at its end.
    environment = functions;
}

ScopedEnv::ScopedEnv(std::string name, std::optional<std::string> value) : name_(std::move(name)) {
    // The old value must be read before the change below. With the default functions an empty
    // value unsets the variable, so on Windows a scope cannot set one to the empty string through
    // them.
    old_ = platform::EnvironmentVariable(name_);
    if (value)
        environment.set(name_.c_str(), value->c_str());
    else
        environment.unset(name_.c_str());
}

ScopedEnv::~ScopedEnv() {
    if (old_)
        environment.set(name_.c_str(), old_->c_str());
    else
        environment.unset(name_.c_str());
}

IsolatedHome::IsolatedHome() {
    // The folder is made before its variable points to it. As env_ is declared after root_, the
    // variables are restored before the folder is removed.
    auto set = [&](const char* name, const fs::path& value) {
        fs::create_directories(value);
        env_.push_back(std::make_unique<ScopedEnv>(name, platform::TextOf(value)));
    };
    set("USERPROFILE", root_.path());
    set("HOME", root_.path());
    set("APPDATA", root_ / ".config");
    set("LOCALAPPDATA", root_ / ".local" / "share");

    // The current user's and the machine's keys stand for HKEY_CURRENT_USER and
    // HKEY_LOCAL_MACHINE in this process while the home lives.
    const std::wstring key = std::wstring(TestKeys) + UniqueName();
    // Kept relative to the real HKEY_CURRENT_USER, where the destructor looks for it.
    registry_ = Narrow(key);
    for (auto [predefined, name] :
         {std::pair{HKEY_CURRENT_USER, L"user"}, std::pair{HKEY_LOCAL_MACHINE, L"machine"}}) {
        HKEY stand;
        if (RegCreateKeyExW(HKEY_CURRENT_USER, (key + L"\\" + name).c_str(), 0, nullptr, 0,
                            KEY_ALL_ACCESS, nullptr, &stand, nullptr) != ERROR_SUCCESS)
            throw std::runtime_error("cannot make a registry key for the test");
        const LSTATUS overridden = RegOverridePredefKey(predefined, stand);
        // The system keeps its own reference to the key that stands in, so this handle can be
        // closed at once.
        RegCloseKey(stand);
        if (overridden != ERROR_SUCCESS)
            throw std::runtime_error("cannot point the registry at the test's key");
    }
}

IsolatedHome::~IsolatedHome() {
    RegOverridePredefKey(HKEY_LOCAL_MACHINE, nullptr);
    RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
    RegDeleteTreeW(HKEY_CURRENT_USER, Wide(registry_).c_str()); // the key with all below it
}

void KeepKey(std::string_view path, std::string_view text) {
    const std::string keyName = platform::KeyNameOf(path);
    const std::wstring subKey = SubKey(path);
    // The old key goes first, so that none of its values or subkeys survive into the new one. The
    // result is ignored because there may be no such key.
    RegDeleteTreeW(HKEY_CURRENT_USER, subKey.c_str());
    RegDeleteKeyW(HKEY_CURRENT_USER, subKey.c_str());
    if (text.empty()) return;
    // Parsed after the deletion: a text that does not parse throws with the old key already gone.
    auto values = platform::ParseKeyFile(text, keyName, "the test's key");
    if (!values) throw std::runtime_error(values.error());
    HKEY key;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, subKey.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                        &key, nullptr) != ERROR_SUCCESS)
        throw std::runtime_error("cannot make the test's key " + keyName);
    for (const platform::KeyValue& value : *values) {
        const bool isText = IsText(value.type);
        // Lives as long as the loop's round, because data points into it when the value is text.
        const std::wstring wide = isText ? Wide(value.data) : std::wstring();
        const auto* data = isText ? reinterpret_cast<const BYTE*>(wide.data())
                                  : reinterpret_cast<const BYTE*>(value.data.data());
        // The registry counts bytes, not characters: a text of three UTF-16 units is 6 bytes.
        const std::size_t size = isText ? wide.size() * sizeof(wchar_t) : value.data.size();
        RegSetValueExW(key, Wide(value.name).c_str(), 0, value.type, data,
                       static_cast<DWORD>(size));
    }
    RegCloseKey(key);
}

std::string KeyText(std::string_view path) {
    HKEY key;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, SubKey(path).c_str(), 0, KEY_QUERY_VALUE, &key) !=
        ERROR_SUCCESS)
        return {};
    std::vector<platform::KeyValue> values;
    for (DWORD index = 0;; ++index) {
        wchar_t name[16384];
        DWORD nameLength = std::size(name), type = 0, size = 0;
        // The first call, without a buffer, asks for the size of the data. Its failure, as after
        // the last value, ends the loop.
        if (RegEnumValueW(key, index, name, &nameLength, nullptr, &type, nullptr, &size) !=
            ERROR_SUCCESS)
            break;
        std::vector<BYTE> data(size + 2);
        // The call above replaced the buffer's capacity with the length of the name, so it has to
        // be set again for the second call.
        nameLength = std::size(name);
        RegEnumValueW(key, index, name, &nameLength, nullptr, &type, data.data(), &size);
        std::string bytes(reinterpret_cast<const char*>(data.data()), size);
        if (IsText(type)) {
            // Copied into a wide string, since the byte buffer need not be aligned for wchar_t. An
            // odd last byte is dropped: 5 bytes give 2 units, and 4 bytes are copied.
            std::wstring wide(size / sizeof(wchar_t), L'\0');
            std::copy_n(data.data(), wide.size() * sizeof(wchar_t),
                        reinterpret_cast<BYTE*>(wide.data()));
            bytes = Narrow(wide);
        }
        values.push_back({Narrow(std::wstring_view(name, nameLength)), type, bytes});
    }
    RegCloseKey(key);
    return ByName(path, std::move(values));
}

std::string AsKeyText(std::string_view path, std::string_view text) {
    // Passes the expectation through the parser and formatter that KeyText's result also meets, so
    // differences of order or layout do not count. A text that does not parse throws.
    auto values = platform::ParseKeyFile(text, platform::KeyNameOf(path), "the test's key");
    if (!values) throw std::runtime_error(values.error());
    return ByName(path, std::move(*values));
}

std::optional<std::string> RunValue(std::string_view name) {
    wchar_t data[4096];
    DWORD size = sizeof data;
    // Accepts just REG_SZ, and the call guarantees a terminating null, which Narrow(data) relies
    // on. A value of another type, or too long for the buffer, counts as none. Within an
    // IsolatedHome the machine's key is the test's own.
    if (RegGetValueW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run",
                     Wide(name).c_str(), RRF_RT_REG_SZ, nullptr, data, &size) != ERROR_SUCCESS)
        return std::nullopt;
    return Narrow(data);
}

void MakeUnreadable(const fs::path&) {
    // Throws, so that a test relying on this cannot pass without its condition.
    throw std::runtime_error("Windows cannot take the right to read from its administrator: "
                             "mark the test SKIP_WITHOUT_POSIX");
}

void MakeReadOnly(const fs::path& path) {
    // A folder's read-only attribute means nothing to the system.
    if (fs::is_directory(path))
        throw std::runtime_error("Windows has no read-only folders: mark the test "
                                 "SKIP_WITHOUT_POSIX");
    // With the write bits gone the file gets its read-only attribute, which would stop its
    // deletion; ~TempDir adds the permission back first.
    fs::permissions(path, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
}

bool GiveToAnotherOwner(const fs::path&) {
    return false;
}

std::string HeldFileReason(std::string_view) {
    // The text comes from the system's own message, so a test's expectation holds in whatever
    // language Windows speaks.
    return platform::win32::ErrorOf(ERROR_SHARING_VIOLATION).message();
}

ScopedOneCore::ScopedOneCore() : old_(sizeof(DWORD_PTR)) {
    DWORD_PTR process = 0, system = 0;
    GetProcessAffinityMask(GetCurrentProcess(), &process, &system);
    // The old mask is kept as raw bytes, because the class has the same byte vector for each
    // system's type.
    std::copy_n(reinterpret_cast<unsigned char*>(&process), sizeof process, old_.data());
    // A number and its two's complement share just the lowest set bit: 1100 in binary gives 0100,
    // the first processor the process may use.
    if (!SetProcessAffinityMask(GetCurrentProcess(), process & (~process + 1)))
        throw std::runtime_error("cannot bind the test to one core");
}

ScopedOneCore::~ScopedOneCore() {
    DWORD_PTR process = 0;
    std::copy_n(old_.data(), sizeof process, reinterpret_cast<unsigned char*>(&process));
    SetProcessAffinityMask(GetCurrentProcess(), process);
}

ScopedFailingFolderFlush::ScopedFailingFolderFlush(const fs::path&) {
    throw std::runtime_error("Windows's flush of a folder cannot be made to fail: mark the test "
                             "SKIP_WITHOUT_POSIX");
}

// Does not run, since the constructor throws in every case.
ScopedFailingFolderFlush::~ScopedFailingFolderFlush() = default;

ScopedFileSizeLimit::ScopedFileSizeLimit(std::uint64_t) {
    throw std::runtime_error("Windows has no limit on the size of a process's files: mark the "
                             "test SKIP_WITHOUT_POSIX");
}

ScopedFileSizeLimit::~ScopedFileSizeLimit() = default;

ChildProcess::ChildProcess(const fs::path& program, const std::vector<std::string>& arguments,
                           const Options& options) {
    // The environment: this process's, with the options' changes, sorted as the system keeps it.
    std::vector<std::wstring> environment;
    if (wchar_t* block = GetEnvironmentStringsW()) {
        // The block is a row of null-terminated strings closed by an empty one, so each step skips
        // one string and its null.
        for (const wchar_t* entry = block; *entry; entry += wcslen(entry) + 1) {
            const std::wstring_view variable = entry;
            // The search starts at the second character, as Windows keeps entries whose names
            // begin with the equals sign: "=C:=C:\work" has the name "=C:".
            const std::string name = Narrow(variable.substr(0, variable.find(L'=', 1)));
            bool changed = false;
            for (const auto& change : options.environment)
                changed = changed || _stricmp(change.first.c_str(), name.c_str()) == 0;
            if (!changed) environment.emplace_back(variable);
        }
        FreeEnvironmentStringsW(block);
    }
    for (const auto& [name, value] : options.environment)
        if (value) environment.push_back(Wide(name) + L"=" + Wide(*value));
    std::sort(environment.begin(), environment.end(),
              [](const std::wstring& a, const std::wstring& b) {
                  return _wcsicmp(a.c_str(), b.c_str()) < 0;
              });
    std::wstring block;
    for (const std::wstring& variable : environment)
        block.append(variable).push_back(L'\0');
    // An extra null closes the block: A=1 and B=2 become A=1\0B=2\0\0.
    block.push_back(L'\0');

    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, &inherited, 0)) return;
    // The pipe was made with both ends inheritable; the child needs just the writing one.
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    HANDLE nothing = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                 &inherited, OPEN_EXISTING, 0, nullptr);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = nothing;
    startup.hStdOutput = writeEnd;
    startup.hStdError = writeEnd;
    // CreateProcessW may write into its command line, so it gets a modifiable string of its own.
    std::wstring commandLine = platform::win32::CommandLine(program, arguments);
    PROCESS_INFORMATION child{};
    started_ =
        CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                       CREATE_UNICODE_ENVIRONMENT | DETACHED_PROCESS, block.data(),
                       options.folder.empty() ? nullptr : options.folder.c_str(), &startup, &child);
    // The child has its own copy by now. While this one stayed open, the pipe would not break when
    // the last program writing to it ends.
    CloseHandle(writeEnd);
    if (nothing != INVALID_HANDLE_VALUE) CloseHandle(nothing);
    // Stored even when the start failed, so that the destructor closes it.
    output_ = reinterpret_cast<std::intptr_t>(readEnd);
    if (!started_) return;
    CloseHandle(child.hThread);
    process_ = reinterpret_cast<std::intptr_t>(child.hProcess);
    // Started last, because Gather uses output_ and process_ from its first step.
    reader_ = std::thread([this] { Gather(); });
}

ChildProcess::~ChildProcess() {
    if (started_ && !waited_) {
        Kill();
        WaitForEnd(std::chrono::seconds(60));
    }
    // The reader uses both handles, so it must be done before they are closed below.
    if (reader_.joinable()) reader_.join();
    if (output_ != -1) CloseHandle(Win32Handle(output_));
    if (process_ != -1) CloseHandle(Win32Handle(process_));
}

void ChildProcess::Gather() {
    // Read until the pipe is closed, or until the child has ended and nothing is left in it: a
    // process that outlives the child (one it started, a console host) may hold the pipe's other
    // end for ever, and a read that waits for its close would never return.
    const HANDLE pipe = Win32Handle(output_);
    const HANDLE process = Win32Handle(process_);
    char buffer[4096];
    for (;;) {
        DWORD waiting = 0;
        if (!PeekNamedPipe(pipe, nullptr, 0, nullptr, &waiting, nullptr)) break;
        if (waiting == 0) {
            // An empty pipe of a running child is looked at again after at most 10 milliseconds;
            // this wait is also what keeps the loop from spinning.
            if (WaitForSingleObject(process, 10) != WAIT_OBJECT_0) continue;
            // Ended: what it wrote is in the pipe already.
            if (!PeekNamedPipe(pipe, nullptr, 0, nullptr, &waiting, nullptr) || waiting == 0) break;
        }
        DWORD got = 0;
        // Asks for no more than is waiting, so the read does not block. The leading colons are
        // needed because testsupport has a ReadFile of its own.
        if (!::ReadFile(pipe, buffer, std::min<DWORD>(waiting, sizeof buffer), &got, nullptr) ||
            got == 0)
            break;
        Append({buffer, got});
    }
    // Reached from every way out of the loop, so a test in WaitForOutput is woken however the
    // reading ended.
    Append({});
}

void ChildProcess::WaitForEnd(std::chrono::milliseconds limit) {
    if (waited_ || process_ == -1) return;
    const HANDLE process = Win32Handle(process_);
    // A program that outlasts the limit is ended and leaves status_ empty. Termination only begins
    // with the call, hence the second wait.
    if (WaitForSingleObject(process, static_cast<DWORD>(limit.count())) != WAIT_OBJECT_0) {
        TerminateProcess(process, 1);
        WaitForSingleObject(process, INFINITE);
    } else if (DWORD status = 0; !killed_ && GetExitCodeProcess(process, &status)) {
        // Taken just for a program that Kill did not end: its exit code 1 would look like one the
        // program chose.
        status_ = static_cast<int>(status);
    }
    waited_ = true;
}

void ChildProcess::Kill() {
    if (!started_ || waited_) return;
    // Set before the termination, so that WaitForEnd does not report the exit code given here as
    // the program's own.
    killed_ = true;
    TerminateProcess(Win32Handle(process_), 1);
}

} // namespace testsupport

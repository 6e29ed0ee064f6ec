// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Helpers shared by every test program: a fresh folder per test, an isolated home, config
// folder and registry, a current folder that is put back, small file helpers, files that refuse
// writes, and programs run beside the test. TestSupport_posix.cpp and TestSupport_win32.cpp are
// the two sides.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

// Skips the current GoogleTest test where the system is Windows: for a behaviour only POSIX
// systems have (a folder that refuses writes for its bits, a limit on file sizes, fork...),
// named by `what`.
// SKIP_WITHOUT_WINDOWS is the same for what only Windows has.
#ifdef _WIN32
#define SKIP_WITHOUT_POSIX(what) GTEST_SKIP() << "needs POSIX: " << (what)
#define SKIP_WITHOUT_WINDOWS(what) static_cast<void>(what)
#else
#define SKIP_WITHOUT_POSIX(what) static_cast<void>(what)
#define SKIP_WITHOUT_WINDOWS(what) GTEST_SKIP() << "needs Windows: " << (what)
#endif

namespace testsupport {

// A new, empty folder under the system's temporary folder, removed with everything in it.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// How ScopedEnv changes the environment: the C library's setenv and unsetenv, unless a test
// program installs others. Qt Test's watchdog thread reads the environment while a test function
// runs, under Qt's own lock; a window test changes it through Qt's functions, which take that
// lock too (see QtEnvironment.cpp).
struct EnvironmentFunctions {
    bool (*set)(const char* name, const char* value);
    bool (*unset)(const char* name);
};
void UseEnvironmentFunctions(EnvironmentFunctions functions);

// Sets (or, with nullopt, unsets) an environment variable until the end of the scope.
class ScopedEnv {
public:
    ScopedEnv(std::string name, std::optional<std::string> value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name_;
    std::optional<std::string> old_;
};

// HOME and the XDG folders (on Windows the profile's folders, and the registry's keys of the
// current user and of the machine) pointed into a temporary folder (key), so that no test
// touches the real home, config or autostart folder, nor the real registry.
class IsolatedHome {
public:
    IsolatedHome();
    ~IsolatedHome();
    IsolatedHome(const IsolatedHome&) = delete;
    IsolatedHome& operator=(const IsolatedHome&) = delete;
    const std::filesystem::path& home() const { return root_.path(); }
    std::filesystem::path configHome() const { return root_ / ".config"; }

private:
    TempDir root_;
    std::vector<std::unique_ptr<ScopedEnv>> env_;
    std::string registry_; // Windows: the key that stands for the registry meanwhile
};

// The key at `path` below HKEY_CURRENT_USER as another program (or the user) leaves it: the
// registry export `text` put in the place of its file, or on Windows the key made anew with the
// values the export has, in its order. An empty `text` removes the key.
void KeepKey(std::string_view path, std::string_view text);
// The export of the key `path` as it stands: its file, or on Windows the registry's values in
// the order of their names (the registry keeps no order of its own); empty where there is no
// such key.
std::string KeyText(std::string_view path);
// The export `text` of the key `path` as KeyText would give it back.
std::string AsKeyText(std::string_view path, std::string_view text);

// Windows: the data of the start-up value `name` under the machine's Run key, or nothing where
// there is none (elsewhere always nothing).
std::optional<std::string> RunValue(std::string_view name);

// Makes `folder` the current folder until the end of the scope.
class ScopedCurrentDir {
public:
    explicit ScopedCurrentDir(const std::filesystem::path& folder);
    ~ScopedCurrentDir();
    ScopedCurrentDir(const ScopedCurrentDir&) = delete;
    ScopedCurrentDir& operator=(const ScopedCurrentDir&) = delete;

private:
    std::filesystem::path old_;
};

// A path of a test's expectation, written with "/", with the system's own separator.
std::string Native(std::string_view path);

void WriteFile(const std::filesystem::path& path, std::string_view bytes);
std::string ReadFile(const std::filesystem::path& path);

// Takes the write permission bits off a file or folder. The programs refuse a read-only file for
// every user by its bits, so for a file the process keeps whatever rights it has (root in CI
// keeps its right to override permissions, which is what must not matter). A folder is refused
// by the system alone, so for a folder the process first gives up that right.
void MakeReadOnly(const std::filesystem::path& path);

// Takes every permission off a file or folder, so that it cannot even be read; the process gives
// up its right to override permissions first (root would read it all the same).
void MakeUnreadable(const std::filesystem::path& path);

// Gives `path` to another user (nobody) and takes from this process the right to take leases on
// files it does not own: what the log of another user is to a program. Only root can, on POSIX;
// false where it cannot be done.
bool GiveToAnotherOwner(const std::filesystem::path& path);

// The reason the system gives for a file that another process holds: on Windows its sharing
// violation, elsewhere `posix` (such as "Text file busy" for a running program).
std::string HeldFileReason(std::string_view posix);

// While in scope, this thread (on Windows, which binds only processes, this process) may run on
// one processor only.
class ScopedOneCore {
public:
    ScopedOneCore();
    ~ScopedOneCore();
    ScopedOneCore(const ScopedOneCore&) = delete;
    ScopedOneCore& operator=(const ScopedOneCore&) = delete;

private:
    std::vector<unsigned char> old_;
};

// The test helper program: `helper hold FILE read|write` opens FILE as platform::File does and
// says "opened", then waits to be ended (or says why not and ends with 1); `helper exit N` ends
// with status N; `helper replace PROGRAM ARGS...` hands its place to PROGRAM
// (platform::ReplaceProgram); `helper echo ARGS...` prints each argument on a line of its own,
// as platform::ProgramArguments has it; `helper wait` waits to be ended.
std::filesystem::path HelperProgram();

// A program started by a test, its standard output and error gathered together; killed, if it
// still runs, when it goes out of scope.
class ChildProcess {
public:
    struct Options {
        std::filesystem::path folder; // its current folder; the test's when empty
        // Variables set (or, with nullopt, unset) in its environment.
        std::vector<std::pair<std::string, std::optional<std::string>>> environment;
    };
    ChildProcess(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                 const Options& options);
    ChildProcess(const std::filesystem::path& program, const std::vector<std::string>& arguments)
        : ChildProcess(program, arguments, Options{}) {}
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool Started() const { return started_; }
    // Waits up to `limit` for the program to end: its exit status, or nothing when it ran
    // longer (it is killed then) or ended by a signal.
    std::optional<int> Wait(std::chrono::milliseconds limit = std::chrono::seconds(60));
    // Waits up to `limit` until the program has written `text`.
    bool WaitForOutput(std::string_view text,
                       std::chrono::milliseconds limit = std::chrono::seconds(30));
    std::string Output() const;
    void Kill();

private:
    // The reader's end of the output: gathers it until the pipe closes.
    void Gather();
    // Appends what the reader read; nothing, when the output has ended.
    void Append(std::string_view bytes);
    // Waits for the program's end (killing it after `limit`), sets status_.
    void WaitForEnd(std::chrono::milliseconds limit);

    std::intptr_t process_ = -1; // the pid, or on Windows the process's HANDLE
    std::intptr_t output_ = -1;  // the reading end of its output
    bool started_ = false;
    bool killed_ = false;
    bool waited_ = false;
    std::optional<int> status_;
    mutable std::mutex mutex_;
    std::condition_variable grown_;
    std::string gathered_;
    bool ended_ = false;
    std::thread reader_;
};

// A disk whose folder will not flush: while in scope, every flush of `folder` (which makes a
// rename into it last) fails with EIO. POSIX only, where the tests' own fsync stands in for the
// system's: a test with one marks itself SKIP_WITHOUT_POSIX.
class ScopedFailingFolderFlush {
public:
    explicit ScopedFailingFolderFlush(const std::filesystem::path& folder);
    ~ScopedFailingFolderFlush();
    ScopedFailingFolderFlush(const ScopedFailingFolderFlush&) = delete;
    ScopedFailingFolderFlush& operator=(const ScopedFailingFolderFlush&) = delete;
};

// A disk that fills up: while in scope, no file of this process grows past `bytes` (writes beyond
// fail with EFBIG, as they fail with ENOSPC on a full disk, instead of ending the process). POSIX
// only: a test with one marks itself SKIP_WITHOUT_POSIX.
class ScopedFileSizeLimit {
public:
    explicit ScopedFileSizeLimit(std::uint64_t bytes);
    ~ScopedFileSizeLimit();
    ScopedFileSizeLimit(const ScopedFileSizeLimit&) = delete;
    ScopedFileSizeLimit& operator=(const ScopedFileSizeLimit&) = delete;

private:
    std::uint64_t oldSoft_;
    std::uint64_t hard_;
    void (*oldHandler_)(int);
};

} // namespace testsupport

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Helpers shared by every test program: a fresh folder per test, an isolated home and config
// folder, a current folder that is put back, small file helpers, and files that refuse writes.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

// HOME and the XDG folders pointed into a temporary folder, so that no test touches the real
// home, config or autostart folder.
class IsolatedHome {
public:
    IsolatedHome();
    const std::filesystem::path& home() const { return root_.path(); }
    std::filesystem::path configHome() const { return root_ / ".config"; }

private:
    TempDir root_;
    std::vector<std::unique_ptr<ScopedEnv>> env_;
};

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

// A disk that fills up: while in scope, no file of this process grows past `bytes` (writes beyond
// fail with EFBIG, as they fail with ENOSPC on a full disk, instead of ending the process).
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

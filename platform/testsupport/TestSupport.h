#pragma once
// Helpers shared by every test program: a fresh folder per test, an isolated home and config
// folder, a current folder that is put back, small file helpers, and files that refuse writes.

#include <filesystem>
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

// Makes a file or folder read-only in a way that holds even for root (the tests run as root in
// CI): the process gives up its right to override file permissions first.
void MakeReadOnly(const std::filesystem::path& path);

} // namespace testsupport

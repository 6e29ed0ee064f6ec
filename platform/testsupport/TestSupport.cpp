// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/testsupport/TestSupport.h"

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <linux/capability.h>
#include <memory>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace testsupport {

TempDir::TempDir() {
    std::string pattern = (fs::temp_directory_path() / "q3suite-test-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ec;
    // Read-only folders made by MakeReadOnly must become writable again to be emptied.
    for (auto it = fs::recursive_directory_iterator(path_, ec); !ec && it != decltype(it)();
         it.increment(ec))
        fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
}

ScopedEnv::ScopedEnv(std::string name, std::optional<std::string> value) : name_(std::move(name)) {
    if (const char* old = std::getenv(name_.c_str())) old_ = old;
    if (value)
        ::setenv(name_.c_str(), value->c_str(), 1);
    else
        ::unsetenv(name_.c_str());
}

ScopedEnv::~ScopedEnv() {
    if (old_)
        ::setenv(name_.c_str(), old_->c_str(), 1);
    else
        ::unsetenv(name_.c_str());
}

IsolatedHome::IsolatedHome() {
    auto set = [&](const char* name, const fs::path& value) {
        fs::create_directories(value);
        env_.push_back(std::make_unique<ScopedEnv>(name, value.string()));
    };
    set("HOME", root_.path());
    set("XDG_CONFIG_HOME", root_ / ".config");
    set("XDG_DATA_HOME", root_ / ".local/share");
    set("XDG_CACHE_HOME", root_ / ".cache");
    set("XDG_STATE_HOME", root_ / ".local/state");
}

ScopedCurrentDir::ScopedCurrentDir(const fs::path& folder) : old_(fs::current_path()) {
    fs::current_path(folder);
}

ScopedCurrentDir::~ScopedCurrentDir() {
    std::error_code ec;
    fs::current_path(old_, ec);
}

void WriteFile(const fs::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write test file " + path.string());
}

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

namespace {

// Root ignores permission bits; dropping these capabilities from the effective set makes the
// process (and the threads it starts afterwards) honour them like any user.
void GiveUpPermissionOverride() {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2]{};
    if (::syscall(SYS_capget, &header, data) != 0) return;
    for (int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER})
        data[cap / 32].effective &= ~(1u << (cap % 32));
    ::syscall(SYS_capset, &header, data);
}

void GiveUpPermissionOverrideOnce() {
    static const bool dropped = (GiveUpPermissionOverride(), true);
    (void)dropped;
}

} // namespace

void MakeUnreadable(const fs::path& path) {
    GiveUpPermissionOverrideOnce();
    fs::permissions(path, fs::perms::none);
}

ScopedFileSizeLimit::ScopedFileSizeLimit(std::uint64_t bytes) {
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    oldSoft_ = limit.rlim_cur;
    hard_ = limit.rlim_max;
    oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    limit.rlim_cur = static_cast<rlim_t>(bytes);
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
        throw std::runtime_error("cannot limit the size of files");
}

ScopedFileSizeLimit::~ScopedFileSizeLimit() {
    rlimit limit{static_cast<rlim_t>(oldSoft_), static_cast<rlim_t>(hard_)};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, oldHandler_);
}

void MakeReadOnly(const fs::path& path) {
    if (fs::is_directory(path)) GiveUpPermissionOverrideOnce();
    fs::permissions(path, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
}

} // namespace testsupport

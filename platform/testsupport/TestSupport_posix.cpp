// SPDX-License-Identifier: GPL-3.0-or-later
// The test helpers on POSIX systems (Linux).

#include "platform/KeyStore.h"
#include "platform/testsupport/TestSupport.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <linux/capability.h>
#include <sched.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

// Supplies the POSIX side of the helpers through temporary folders, environment variables,
// capabilities, resource limits and spawned programs. Registry keys are plain files here, so their
// exports are kept and given back as text. A spawned program writes into a pipe that a reader
// thread drains, while the test's thread polls for its end and reaps it. Capabilities that a
// helper gives up are not taken back, so they stay lost for the tests that follow in the same
// thread. The replaced fsync at the end consults the device and inode that a scope object has set.
extern char** environ;

namespace fs = std::filesystem;

namespace testsupport {

TempDir::TempDir() {
    std::string pattern = (fs::temp_directory_path() / "q3suite-test-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's in place, so the pattern must be a writable
    // string and is the folder's path only afterwards.
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
    path_ = pattern;
}

namespace {

EnvironmentFunctions environment{
    [](const char* name, const char* value) { return ::setenv(name, value, 1) == 0; },
    [](const char* name) { return ::unsetenv(name) == 0; },
};

} // namespace

// Scopes already open are affected too: ~ScopedEnv looks the functions up when it ends, not when
// it began.
void UseEnvironmentFunctions(EnvironmentFunctions functions) {
    environment = functions;
}

ScopedEnv::ScopedEnv(std::string name, std::optional<std::string> value) : name_(std::move(name)) {
    // The old value is copied before the change, because setenv may invalidate the pointer getenv
    // returned. A variable that was unset leaves old_ empty and is unset again at the end, which
    // differs from one set to an empty string.
    if (const char* old = std::getenv(name_.c_str())) old_ = old;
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
    // Each folder exists before its variable points to it. As env_ is declared after root_, it is
    // destroyed first: the variables are back before the folder is removed.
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

IsolatedHome::~IsolatedHome() = default;

void KeepKey(std::string_view path, std::string_view text) {
    const fs::path file = platform::KeyStore::WhereOf(path);
    if (text.empty()) {
        // Removing a file that does not exist is no error, so an absent key may be removed again.
        fs::remove(file);
        return;
    }
    fs::create_directories(file.parent_path());
    WriteFile(file, text);
}

std::string KeyText(std::string_view path) {
    const fs::path file = platform::KeyStore::WhereOf(path);
    return fs::exists(file) ? ReadFile(file) : std::string();
}

// KeepKey stores the text unchanged, so what KeyText reads back is the text itself.
std::string AsKeyText(std::string_view, std::string_view text) {
    return std::string(text);
}

std::optional<std::string> RunValue(std::string_view) {
    return std::nullopt;
}

namespace {

// Root ignores permission bits; dropping these capabilities from the effective set makes the
// process (and the threads it starts afterwards) honour them like any user.
void GiveUpPermissionOverride() {
    // Version 3 of the interface spreads the capabilities over two 32-bit words, hence the array
    // of two. Pid 0 means the calling thread.
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2]{};
    if (::syscall(SYS_capget, &header, data) != 0) return;
    // Capability n is bit n % 32 of word n / 32: CAP_DAC_READ_SEARCH, 2, is bit 2 of data[0]. The
    // permitted set keeps its bits.
    for (int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER})
        data[cap / 32].effective &= ~(1u << (cap % 32));
    ::syscall(SYS_capset, &header, data);
}

void GiveUpPermissionOverrideOnce() {
    // The static's initialiser runs the drop once per process, in the thread that gets here first.
    // Threads already running then keep their capabilities.
    static const bool dropped = (GiveUpPermissionOverride(), true);
    (void)dropped;
}

} // namespace

void MakeUnreadable(const fs::path& path) {
    // CAP_FOWNER goes before the permissions change, so the path must belong to the process's
    // user.
    GiveUpPermissionOverrideOnce();
    fs::permissions(path, fs::perms::none);
}

void MakeReadOnly(const fs::path& path) {
    if (fs::is_directory(path)) GiveUpPermissionOverrideOnce();
    fs::permissions(path, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
}

bool GiveToAnotherOwner(const fs::path& path) {
    // Without root nothing is touched. A later failure also returns false, but by then the file
    // already has its new owner.
    if (::geteuid() != 0 || ::chown(path.c_str(), 65534, 65534) != 0) return false;
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct caps[2]{};
    if (::syscall(SYS_capget, &header, caps) != 0) return false;
    // Leasing a file one does not own takes CAP_LEASE, which root would otherwise still have after
    // the chown.
    caps[CAP_LEASE / 32].effective &= ~(1u << (CAP_LEASE % 32));
    return ::syscall(SYS_capset, &header, caps) == 0;
}

std::string HeldFileReason(std::string_view posix) {
    return std::string(posix);
}

ScopedOneCore::ScopedOneCore() : old_(sizeof(cpu_set_t)) {
    ::sched_getaffinity(0, sizeof(cpu_set_t), reinterpret_cast<cpu_set_t*>(old_.data()));
    cpu_set_t one;
    CPU_ZERO(&one);
    // Picks the first core the thread may already use, as core 0 may be forbidden to it: with
    // cores 2 and 3 allowed, it is bound to 2.
    for (int core = 0; core < CPU_SETSIZE; ++core)
        if (CPU_ISSET(core, reinterpret_cast<cpu_set_t*>(old_.data()))) {
            CPU_SET(core, &one);
            break;
        }
    if (::sched_setaffinity(0, sizeof one, &one) != 0)
        throw std::runtime_error("cannot bind the test to one core");
}

ScopedOneCore::~ScopedOneCore() {
    ::sched_setaffinity(0, sizeof(cpu_set_t), reinterpret_cast<cpu_set_t*>(old_.data()));
}

namespace {

// The folder whose flushes fail, by its device and inode; 0 and 0 for none.
std::atomic<std::uint64_t> failingDevice{0}, failingInode{0};

bool FlushFails(int fd) {
    // A zero inode means no folder is set, so ordinary flushes skip the fstat.
    if (failingInode == 0) return false;
    struct stat info {};
    return ::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode) &&
           static_cast<std::uint64_t>(info.st_dev) == failingDevice &&
           static_cast<std::uint64_t>(info.st_ino) == failingInode;
}

} // namespace

ScopedFailingFolderFlush::ScopedFailingFolderFlush(const fs::path& folder) {
    struct stat info {};
    // stat follows links, and the comparison is by device and inode, so the folder is recognised
    // under whatever path it was opened.
    if (::stat(folder.c_str(), &info) != 0)
        throw std::runtime_error("no folder " + folder.string());
    // The device is stored before the inode, since a nonzero inode is what switches the failure
    // on; the destructor clears them in the opposite order. There is one such pair for the
    // process, so a second scope would replace the first.
    failingDevice = static_cast<std::uint64_t>(info.st_dev);
    failingInode = static_cast<std::uint64_t>(info.st_ino);
}

ScopedFailingFolderFlush::~ScopedFailingFolderFlush() {
    failingInode = 0;
    failingDevice = 0;
}

ScopedFileSizeLimit::ScopedFileSizeLimit(std::uint64_t bytes) {
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    oldSoft_ = limit.rlim_cur;
    hard_ = limit.rlim_max;
    // By default SIGXFSZ ends the process. It is ignored before the limit is lowered, and restored
    // after the limit is lifted, so that no write meets the limit with the default action in
    // force.
    oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    // Just the soft limit is lowered: an unprivileged process could not raise a lowered hard limit
    // again.
    limit.rlim_cur = static_cast<rlim_t>(bytes);
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
        throw std::runtime_error("cannot limit the size of files");
}

ScopedFileSizeLimit::~ScopedFileSizeLimit() {
    rlimit limit{static_cast<rlim_t>(oldSoft_), static_cast<rlim_t>(hard_)};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, oldHandler_);
}

ChildProcess::ChildProcess(const fs::path& program, const std::vector<std::string>& arguments,
                           const Options& options) {
    // The environment: this process's, with the options' changes.
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry) {
        const std::string_view variable = *entry;
        const std::string_view name = variable.substr(0, variable.find('='));
        bool changed = false;
        for (const auto& change : options.environment)
            changed = changed || change.first == name;
        // Variables named in the options are left out here; those with a value are added below, so
        // one with nullopt ends up unset.
        if (!changed) environment.emplace_back(variable);
    }
    for (const auto& [name, value] : options.environment)
        if (value) environment.push_back(name + "=" + *value);

    std::vector<std::string> words{program.string()};
    words.insert(words.end(), arguments.begin(), arguments.end());
    // These arrays point into words and environment, which must not change until the spawn is
    // done.
    std::vector<char*> argv, envp;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    for (std::string& variable : environment)
        envp.push_back(variable.data());
    envp.push_back(nullptr);

    int ends[2];
    // Both ends close when a program is executed, so programs started meanwhile do not keep the
    // pipe open. The copies dup2 makes for standard output and error lack that flag and stay open
    // in the child.
    if (::pipe2(ends, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDERR_FILENO);
    // The child changes folder before it runs the program, so a relative program path is looked up
    // from there.
    if (!options.folder.empty())
        posix_spawn_file_actions_addchdir_np(&actions, options.folder.c_str());
    pid_t pid = -1;
    started_ = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0;
    // The parent's writing end is closed next; while it stayed open, the reader would never see
    // the end of the output.
    posix_spawn_file_actions_destroy(&actions);
    ::close(ends[1]);
    output_ = ends[0];
    if (!started_) {
        ::close(ends[0]);
        output_ = -1;
        return;
    }
    process_ = pid;
    // Started last, because Gather reads output_ without a lock.
    reader_ = std::thread([this] { Gather(); });
}

ChildProcess::~ChildProcess() {
    if (started_ && !waited_) {
        Kill();
        WaitForEnd(std::chrono::seconds(60));
    }
    // The reader must be done before the descriptor it reads from is closed.
    if (reader_.joinable()) reader_.join();
    if (output_ >= 0) ::close(static_cast<int>(output_));
}

void ChildProcess::Gather() {
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(static_cast<int>(output_), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        // Zero means that every writing end is closed; an error ends the gathering as well.
        if (got <= 0) break;
        Append({buffer, static_cast<std::size_t>(got)});
    }
    Append({});
}

void ChildProcess::WaitForEnd(std::chrono::milliseconds limit) {
    if (waited_ || process_ < 0) return;
    const pid_t pid = static_cast<pid_t>(process_);
    const auto until = std::chrono::steady_clock::now() + limit;
    int status = 0;
    pid_t ended = 0;
    // Polls every 5 milliseconds. The program is asked before the clock, so even a limit of zero
    // notices one that has already ended.
    while ((ended = ::waitpid(pid, &status, WNOHANG)) == 0 &&
           std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (ended == 0) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
    } else if (WIFEXITED(status)) {
        status_ = WEXITSTATUS(status);
    }
    // The pid is reaped and the system may give it to another process, so from here on Kill and
    // WaitForEnd leave it alone.
    waited_ = true;
}

void ChildProcess::Kill() {
    if (!started_ || waited_) return;
    // The signal does not reap the program: Wait or the destructor still has to, and status_ stays
    // empty for it.
    killed_ = true;
    ::kill(static_cast<pid_t>(process_), SIGKILL);
}

} // namespace testsupport

// The tests' own fsync, which every test program links in place of the C library's: the
// system's flush, except of the folder a ScopedFailingFolderFlush names.
extern "C" int fsync(int fd) {
    if (testsupport::FlushFails(fd)) {
        errno = EIO;
        return -1;
    }
    // Goes to the kernel directly, since a call to fsync here would come back to this function.
    return static_cast<int>(::syscall(SYS_fsync, fd));
}

#include "tcspatch/core/Upgrade.h"

#include "platform/AtomicFile.h"
#include "platform/Paths.h"

#include <cerrno>
#include <fcntl.h>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace tcspatch {

namespace {

std::string Reason(int error) {
    return std::error_code(error, std::generic_category()).message();
}

platform::Failure CannotOpen(const fs::path& path, const std::string& reason) {
    return {platform::CannotOpen(path.string()).message + ": " + reason};
}

platform::Result<std::string> ReadDataFile(const fs::path& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return CannotOpen(path, Reason(errno));
    std::string bytes;
    char buffer[65536];
    int error = 0;
    for (;;) {
        ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) error = errno;
        if (got <= 0) break;
        bytes.append(buffer, static_cast<size_t>(got));
    }
    ::close(fd);
    if (error != 0) return CannotOpen(path, Reason(error));
    // An empty data file is a broken download; it would leave no program at all.
    if (bytes.empty()) return CannotOpen(path, "the file is empty");
    return bytes;
}

constexpr fs::perms AnyWrite =
    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;

// The target must be the installed program and replaceable: an existing file that is not marked
// read-only and that this process may write (which also fails while the program runs).
platform::Status CheckReplaceable(const fs::path& target, const fs::path& real) {
    std::error_code ec;
    fs::file_status status = fs::status(real, ec);
    if (ec) return CannotOpen(target, ec.message());
    if (!fs::is_regular_file(status)) return CannotOpen(target, "not a program file");
    if ((status.permissions() & AnyWrite) == fs::perms::none)
        return CannotOpen(target, "the file is read-only");
    int fd = ::open(real.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return CannotOpen(target, Reason(errno));
    ::close(fd);
    return {};
}

} // namespace

std::u16string FolderOfExecutable(std::u16string_view path) {
    if (path.size() <= ExecutableNameLength) return {};
    return std::u16string(path.substr(0, path.size() - ExecutableNameLength));
}

std::optional<std::u16string> LocatedPath(std::u16string_view returned) {
    std::u16string_view path = returned.substr(0, returned.find(u'\0'));
    if (path.empty() || path.size() > PathRoom) return std::nullopt;
    return std::u16string(path);
}

fs::path OpenDialogStart(const char* winDir, const fs::path& home) {
    fs::path folder = winDir && *winDir ? fs::path(winDir) : home;
    return platform::JoinPath(folder.string(), "*.exe");
}

fs::path DataFilePath(const fs::path& programFolder) {
    return platform::JoinPath(programFolder.string(), DataFileName);
}

platform::Status UpgradeExecutable(const fs::path& dataFile, const fs::path& target) {
    platform::Result<std::string> data = ReadDataFile(dataFile);
    if (!data) return platform::Failure{data.error()};

    // Through a link, the installed file itself is upgraded, not the link.
    std::error_code ec;
    fs::path real = fs::canonical(target, ec);
    if (ec) return CannotOpen(target, ec.message());
    if (platform::Status replaceable = CheckReplaceable(target, real); !replaceable)
        return replaceable;

    errno = 0;
    platform::Status written = platform::WriteFileAtomically(real, *data);
    if (!written) {
        const int error = errno; // left by the step that failed
        return platform::Failure{platform::CannotCreate(target.string()).message +
                                 (error != 0 ? ": " + Reason(error) : std::string())};
    }
    return {};
}

fs::path ProgramFolder(const fs::path& executable) {
    fs::path folder = executable.parent_path();
    return folder.empty() ? fs::path(".") : folder;
}

} // namespace tcspatch

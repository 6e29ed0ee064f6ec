#include "platform/AtomicFile.h"

#include "platform/FileIo.h"

#include <cerrno>
#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace platform {

Status WriteFileAtomically(const fs::path& path, std::string_view bytes) {
    const Failure failure = CannotCreate(path.string());
    // A rename would replace a read-only file as readily as any other: ask first whether the file
    // itself may be written (opening it to append changes nothing).
    if (::access(path.c_str(), F_OK) == 0) {
        int probe = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
        if (probe < 0) return failure;
        ::close(probe);
    }
    fs::path folder = path.parent_path();
    std::string pattern = (folder / ("." + path.filename().string() + ".XXXXXX")).string();
    int fd = ::mkstemp(pattern.data());
    if (fd < 0) return failure;

    // A new file gets the permissions a plain create would give it; an existing one keeps its own.
    struct stat old {};
    mode_t mode;
    if (::stat(path.c_str(), &old) == 0) {
        mode = old.st_mode & 07777;
    } else {
        mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    bool done = ::fchmod(fd, mode) == 0 && WriteAll(fd, bytes) && ::fsync(fd) == 0;
    done = ::close(fd) == 0 && done;
    if (done && ::rename(pattern.c_str(), path.c_str()) == 0) return {};
    ::unlink(pattern.c_str());
    return failure;
}

Result<std::string> ReadWholeFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return CannotOpen(path.string());
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return CannotOpen(path.string());
    return bytes;
}

} // namespace platform

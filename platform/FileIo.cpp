/*
 * Moves whole byte ranges through a POSIX descriptor, where one system call may transfer only a
 * part or be interrupted by a signal. Both writers hand their system call to one shared loop,
 * which repeats it on what remains. A failure comes back as false or -1 with the reason in errno.
 */
#include "platform/FileIo.h"

#include <cerrno>
#include <unistd.h>

namespace platform {

namespace {

// Runs `step` (one write of the remaining bytes at the given done count) until all are written.
template <class Step> bool WriteLoop(std::string_view bytes, Step step) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t written = step(bytes.substr(done), done);
        if (written < 0 && errno == EINTR) continue;
        // A write of nothing sets no errno, and trying again might never end.
        if (written == 0) errno = EIO;
        if (written <= 0) return false;
        done += static_cast<std::size_t>(written);
    }
    return true;
}

} // namespace

bool WriteAll(int fd, std::string_view bytes) {
    return WriteLoop(bytes, [fd](std::string_view rest, std::size_t) {
        return ::write(fd, rest.data(), rest.size());
    });
}

bool WriteAllAt(int fd, std::string_view bytes, std::uint64_t offset) {
    return WriteLoop(bytes, [fd, offset](std::string_view rest, std::size_t done) {
        // The offset moves with the done count: 3 bytes written at 100 make the next write start
        // at 103.
        return ::pwrite(fd, rest.data(), rest.size(), static_cast<off_t>(offset + done));
    });
}

ssize_t ReadAt(int fd, char* into, std::size_t size, std::uint64_t offset) {
    std::size_t done = 0;
    while (done < size) {
        ssize_t got = ::pread(fd, into + done, size - done, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return -1;
        // End of the file: the short count is returned, not an error.
        if (got == 0) break;
        done += static_cast<std::size_t>(got);
    }
    return static_cast<ssize_t>(done);
}

} // namespace platform

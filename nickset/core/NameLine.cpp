#include "nickset/core/NameLine.h"

#include "platform/FileIo.h"
#include "platform/Paths.h"

#include <cerrno>
#include <fcntl.h>
#include <system_error>
#include <unistd.h>

namespace nickset {

namespace {

std::string Reason(int error) {
    return std::error_code(error, std::generic_category()).message();
}

platform::Failure CannotOpen(const std::filesystem::path& path, int error) {
    return {platform::CannotOpen(path.string()).message + ": " + Reason(error)};
}

platform::Failure CannotWrite(const std::filesystem::path& path, int error) {
    return {"Cannot write file " + path.string() + ": " + Reason(error)};
}

} // namespace

std::string nameRecord(std::string_view name) {
    std::string record;
    record.reserve(NameHead.size() + name.size() + NameTail.size());
    record.append(NameHead).append(name).append(NameTail);
    return record;
}

platform::Status saveNameLine(const std::filesystem::path& path, std::string_view name) {
    // Neither O_CREAT nor O_TRUNC: a missing file is a wrong folder, not a file to make.
    int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return CannotOpen(path, errno);

    int error = 0;
    const off_t end = ::lseek(fd, 0, SEEK_END);
    if (end < 0) error = errno;
    // Half a record would leave an open quote for the game to read: take it back.
    if (error == 0 && !platform::WriteAll(fd, nameRecord(name))) {
        error = errno;
        (void)::ftruncate(fd, end);
    }
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error != 0) return CannotWrite(path, error);
    return {};
}

std::string appendColourCode(std::string_view name, std::string_view code) {
    std::string text(name);
    text.append(code);
    return text;
}

std::string colourCode(char digit) {
    return {game::ColourMarker, digit};
}

std::filesystem::path targetPath(std::string_view folder) {
    return platform::FindPathIgnoringCase(platform::JoinPath(folder, game::ConfigFile));
}

} // namespace nickset

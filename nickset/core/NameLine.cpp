#include "nickset/core/NameLine.h"

#include "game/Game.h"
#include "platform/File.h"
#include "platform/Paths.h"

namespace nickset {

namespace {

platform::Failure CannotWrite(const std::filesystem::path& path, std::error_code error) {
    return {platform::WithReason("Cannot write file " + path.string(), error)};
}

} // namespace

std::string nameRecord(std::string_view name) {
    std::string record;
    record.reserve(NameHead.size() + name.size() + NameTail.size());
    record.append(NameHead).append(name).append(NameTail);
    return record;
}

platform::Status saveNameLine(const std::filesystem::path& path, std::string_view name) {
    // Never created nor truncated: a missing file is a wrong folder, not a file to make.
    // Opened with no sharing: a second nickset saving at the same moment is refused, so that two
    // records never land on the same end of the file.
    platform::Io<platform::File> file = platform::File::Open(path, platform::OpenMode::WriteAlone);
    if (!file) return platform::CannotOpen(path.string(), file.error);

    platform::Io<platform::FileStamp> stamp = file.value.Stamp();
    std::error_code error = stamp.error;
    // Half a record would leave an open quote for the game to read: take it back.
    if (!error) error = file.value.WriteAt(nameRecord(name), stamp.value.size);
    if (error && stamp) (void)file.value.Truncate(stamp.value.size);
    if (std::error_code closed = file.value.Close(); !error) error = closed;
    if (error) return CannotWrite(path, error);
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

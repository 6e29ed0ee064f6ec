// SPDX-License-Identifier: GPL-3.0-or-later
#include "nickset/core/NameLine.h"

#include "game/Engines.h"
#include "game/Game.h"
#include "platform/Ascii.h"
#include "platform/File.h"
#include "platform/Paths.h"

#include <system_error>

namespace nickset {

namespace {

platform::Failure CannotWrite(const std::filesystem::path& path, std::error_code error) {
    return {platform::WithReason("Cannot write file " + path.string(), error)};
}

// What goes before a record appended to the file at `path` as it ends now: nothing where the
// record is a command of its own there, else the line end the file's last lines use (CR LF where
// they show none). Looked at before the file is held alone, as nothing else may open it then; a
// file that grew meanwhile (another nickset's record, which ends in ";") gets at most a line end
// it could have done without.
platform::Io<std::string> Separation(const std::filesystem::path& path) {
    platform::Io<platform::File> file = platform::File::Open(path, platform::OpenMode::Read);
    if (!file) return {{}, file.error};
    platform::Io<platform::FileStamp> stamp = file.value.Stamp();
    if (!stamp) return {{}, stamp.error};
    char tail[4096];
    const std::uint64_t size = stamp.value.size;
    const std::uint64_t from = size > sizeof tail ? size - sizeof tail : 0;
    platform::Io<std::size_t> got = file.value.ReadAt(tail, sizeof tail, from);
    if (!got) return {{}, got.error};
    const std::string_view read(tail, got.value);
    if (read.empty() || read.back() == '\n' || read.back() == '\r' ||
        read.back() == game::CommandSeparator.front())
        return {};
    const size_t lineEnd = read.rfind('\n');
    if (lineEnd != std::string_view::npos && (lineEnd == 0 || read[lineEnd - 1] != '\r'))
        return {"\n", {}};
    return {"\r\n", {}};
}

} // namespace

std::string NameRecord(std::string_view name) {
    std::string record;
    record.reserve(NameHead.size() + name.size() + NameTail.size());
    record.append(NameHead).append(name).append(NameTail);
    return record;
}

platform::Status SaveNameLine(const std::filesystem::path& path, std::string_view name) {
    // Never created nor truncated: a missing file is a wrong folder, not a file to make.
    platform::Io<std::string> before = Separation(path);
    if (!before) return platform::CannotOpen(path.string(), before.error);
    // Opened with no sharing: a second nickset saving at the same moment is refused, so that two
    // records never land on the same end of the file.
    platform::Io<platform::File> file = platform::File::Open(path, platform::OpenMode::WriteAlone);
    if (!file) return platform::CannotOpen(path.string(), file.error);

    platform::Io<platform::FileStamp> stamp = file.value.Stamp();
    std::error_code error = stamp.error;
    // Half a record would leave an open quote for the game to read: take it back.
    if (!error) error = file.value.WriteAt(before.value + NameRecord(name), stamp.value.size);
    if (error && stamp) (void)file.value.Truncate(stamp.value.size);
    if (std::error_code closed = file.value.Close(); !error) error = closed;
    if (error) return CannotWrite(path, error);
    return {};
}

std::string AppendColourCode(std::string_view name, std::string_view code) {
    std::string text(name);
    text.append(code);
    return text;
}

std::string ColourCode(char digit) {
    return {game::ColourMarker, digit};
}

Target TargetFile(std::string_view folder) {
    Target below{platform::FindPathIgnoringCase(platform::JoinPath(folder, game::ConfigFile)), {}};
    std::error_code ec;
    const bool base = platform::EqualIgnoringAsciiCase(folder, game::BaseFolder);
    if (std::filesystem::exists(below.file, ec) ||
        !(base || platform::EqualIgnoringAsciiCase(folder, game::DemoFolder)))
        return below;
    for (const game::GameRoot& home : game::PlayerHomes()) {
        const std::filesystem::path inHome = platform::FindPathIgnoringCase(
            (base ? home.BaseGameFolder() : home.folder / folder) / game::ConfigFile);
        if (std::filesystem::exists(inHome, ec)) return {inHome, home.engine};
    }
    return below;
}

} // namespace nickset

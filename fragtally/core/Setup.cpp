// SPDX-License-Identifier: GPL-3.0-or-later
#include "fragtally/core/Setup.h"

#include "fragtally/core/Parse.h"
#include "fragtally/core/Tally.h"
#include "game/Engines.h"
#include "platform/AtomicFile.h"
#include "platform/File.h"
#include "platform/Paths.h"

namespace fragtally {

namespace {

// Converts the settings record to a file of fixed size and back, and picks the log folder to offer
// first. The two fields are padded with zero bytes, so each is found by its position after the
// first line. SettingsFile adds the path: ReadSettings goes through EnsureSettings, which creates
// a missing file, and then through Peek, which only reads. Writing checks the folder's length
// before anything is encoded.
constexpr std::size_t DirectoryField = 256;
constexpr std::size_t NameField = 64;
// 256 + 64 = 320 bytes; with the 32 characters of the header and its two line end bytes that makes
// the 354 of SettingsSize.
constexpr std::size_t RecordSize = DirectoryField + NameField;
// The first line is read as a line of at most 511 characters, however long it really is.
constexpr std::size_t MaxFirstLine = 511;
// Far more than the file ever holds; a bigger file is not fragtally's.
constexpr std::uint64_t MostSettingsBytes = 1 << 20;

// The text must not be longer than its field: the subtraction is unsigned and would wrap round to
// a huge count of zeros. Callers cut the text first.
void AppendField(std::string& out, std::string_view text, std::size_t field) {
    out.append(text);
    out.append(field - text.size(), '\0');
}

// Serves both directions: it drops the padding when reading, and when writing it leaves at least
// one zero byte after the path in its 256-byte field.
std::string_view CutDirectory(std::string_view directory) {
    directory = directory.substr(0, directory.find('\0'));
    return directory.substr(0, MaxLogDirectoryLength);
}

bool Exists(const std::filesystem::path& path) {
    return static_cast<bool>(platform::StampOf(path));
}

bool HoldsLog(const std::filesystem::path& folder) {
    return Exists(LogPath(folder.string()));
}

} // namespace

std::string FirstLogDirectory(const std::filesystem::path& dataFolder) {
    if (HoldsLog(dataFolder)) return dataFolder.string();
    for (const game::GameRoot& home : game::PlayerHomes()) {
        // The folder as it is spelled on the disk (BaseQ3 is baseq3).
        const std::filesystem::path folder = platform::FindPathIgnoringCase(home.BaseGameFolder());
        if (HoldsLog(folder)) return folder.string();
    }
    return dataFolder.string();
}

std::string EncodeSettings(const SetupRecord& record) {
    std::string file;
    file.reserve(SettingsSize);
    file.append(SettingsHeader);
    file.append("\r\n");
    AppendField(file, CutDirectory(record.LogDirectory), DirectoryField);
    AppendField(file, CutName(record.PlayerName), NameField);
    return file;
}

SetupRecord DecodeSettings(std::string_view file) {
    // In a file written here the line feed is at index 33, so the record starts at 34. A file of
    // 600 bytes without a line feed is skipped to 511. The skip never passes the file's end, which
    // substr would answer with an exception.
    std::size_t lineFeed = file.substr(0, MaxFirstLine).find('\n');
    std::size_t skip =
        lineFeed == std::string_view::npos ? std::min(file.size(), MaxFirstLine) : lineFeed + 1;
    std::string record(file.substr(skip, RecordSize));
    // Pads a short file with zeros, so that both fields can be cut out at their fixed places; a
    // part that is missing reads as empty.
    record.resize(RecordSize, '\0');
    std::string_view bytes(record);
    return {std::string(CutDirectory(bytes.substr(0, DirectoryField))),
            std::string(CutName(bytes.substr(DirectoryField, NameField)))};
}

SettingsFile::SettingsFile(const std::filesystem::path& dataFolder)
    : path_(dataFolder / SettingsFileName) {}

platform::Result<bool> SettingsFile::EnsureSettings(SetupRecord& record,
                                                    std::string_view defaultLogDirectory) {
    // The record is left untouched here; the caller has to read the stored one itself.
    if (Exists(path_)) return true;
    record = SetupRecord{std::string(defaultLogDirectory), std::string(DefaultPlayerName)};
    if (auto written = WriteSettings(record); !written) return platform::Failure{written.error()};
    return false;
}

platform::Status SettingsFile::ReadSettings(SetupRecord& record,
                                            std::string_view defaultLogDirectory) {
    auto existed = EnsureSettings(record, defaultLogDirectory);
    if (!existed) return platform::Failure{existed.error()};
    // False means the defaults were just written and are already in the record, so there is
    // nothing to read back.
    if (!*existed) return {};
    auto stored = Peek(defaultLogDirectory);
    if (!stored) return platform::Failure{stored.error()};
    record = *stored;
    return {};
}

platform::Status CheckLogDirectory(std::string_view folder) {
    if (folder.size() <= MaxLogDirectoryLength) return {};
    return platform::Failure{"The folder path is longer than " +
                             std::to_string(MaxLogDirectoryLength) +
                             " characters and cannot be stored:\n" + std::string(folder) +
                             "\nPlease choose a folder with a shorter path."};
}

platform::Status SettingsFile::WriteSettings(const SetupRecord& record) {
    // Checked before the write, so a refused folder leaves the stored file as it was.
    if (platform::Status fits = CheckLogDirectory(record.LogDirectory); !fits) return fits;
    return platform::WriteFileAtomically(path_, EncodeSettings(record));
}

platform::Result<SetupRecord> SettingsFile::Peek(std::string_view defaultLogDirectory) const {
    if (!Exists(path_))
        return SetupRecord{std::string(defaultLogDirectory), std::string(DefaultPlayerName)};
    platform::Result<std::string> bytes = platform::ReadWholeFile(path_, MostSettingsBytes);
    if (!bytes) return platform::Failure{bytes.error()};
    return DecodeSettings(*bytes);
}

} // namespace fragtally

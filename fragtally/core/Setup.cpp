#include "fragtally/core/Setup.h"

#include "fragtally/core/Tally.h"
#include "platform/AtomicFile.h"

#include <fstream>
#include <sys/stat.h>

namespace fragtally {

namespace {

constexpr std::size_t DirectoryField = 256;
constexpr std::size_t NameField = 64;
constexpr std::size_t RecordSize = DirectoryField + NameField;
// The first line is read as a line of at most 511 characters, however long it really is.
constexpr std::size_t MaxFirstLine = 511;

void AppendField(std::string& out, std::string_view text, std::size_t field) {
    out.append(text);
    out.append(field - text.size(), '\0');
}

std::string_view CutDirectory(std::string_view directory) {
    directory = directory.substr(0, directory.find('\0'));
    return directory.substr(0, MaxLogDirectoryLength);
}

bool Exists(const std::filesystem::path& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

} // namespace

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
    std::size_t lineFeed = file.substr(0, MaxFirstLine).find('\n');
    std::size_t skip =
        lineFeed == std::string_view::npos ? std::min(file.size(), MaxFirstLine) : lineFeed + 1;
    std::string record(file.substr(skip, RecordSize));
    record.resize(RecordSize, '\0');
    std::string_view bytes(record);
    return {std::string(CutDirectory(bytes.substr(0, DirectoryField))),
            std::string(CutName(bytes.substr(DirectoryField, NameField)))};
}

SettingsFile::SettingsFile(std::filesystem::path dataFolder)
    : path_(std::move(dataFolder) / SettingsFileName) {}

platform::Result<bool> SettingsFile::EnsureSettings(SetupRecord& record,
                                                    std::string_view defaultLogDirectory) {
    if (Exists(path_)) return true;
    record = SetupRecord{std::string(defaultLogDirectory), std::string(DefaultPlayerName)};
    if (auto written = WriteSettings(record); !written) return platform::Failure{written.error()};
    return false;
}

platform::Status SettingsFile::ReadSettings(SetupRecord& record,
                                            std::string_view defaultLogDirectory) {
    auto existed = EnsureSettings(record, defaultLogDirectory);
    if (!existed) return platform::Failure{existed.error()};
    if (!*existed) return {};
    auto stored = Peek(defaultLogDirectory);
    if (!stored) return platform::Failure{stored.error()};
    record = *stored;
    return {};
}

platform::Status SettingsFile::WriteSettings(const SetupRecord& record) {
    if (record.LogDirectory.size() > MaxLogDirectoryLength)
        return platform::Failure{"The log folder's path is longer than " +
                                 std::to_string(MaxLogDirectoryLength) +
                                 " characters: " + record.LogDirectory};
    return platform::WriteFileAtomically(path_, EncodeSettings(record));
}

platform::Result<SetupRecord> SettingsFile::Peek(std::string_view defaultLogDirectory) const {
    if (!Exists(path_))
        return SetupRecord{std::string(defaultLogDirectory), std::string(DefaultPlayerName)};
    std::ifstream in(path_, std::ios::binary);
    std::string bytes(MaxFirstLine + RecordSize, '\0');
    if (!in) return platform::CannotOpen(path_.string(), {});
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (in.bad()) return platform::CannotOpen(path_.string(), {});
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return DecodeSettings(bytes);
}

} // namespace fragtally

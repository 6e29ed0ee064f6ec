#include "platform/ZipReader.h"

#include "platform/Paths.h"

#include <memory>
#include <zip.h>

namespace platform {

namespace {

struct CloseArchive {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct CloseEntry {
    void operator()(zip_file_t* entry) const { zip_fclose(entry); }
};

Failure ReadFailure(const std::filesystem::path& archive, const std::string& reason) {
    return {CannotOpen(archive.string(), {}).message + ": " + reason};
}

} // namespace

Result<std::vector<ZipEntry>>
ReadZipEntries(const std::filesystem::path& archive, std::size_t maxEntrySize,
               const std::function<bool(std::string_view name)>& wanted) {
    int code = 0;
    std::unique_ptr<zip_t, CloseArchive> zip(zip_open(TextOf(archive).c_str(), ZIP_RDONLY, &code));
    if (!zip) {
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        Failure failure = ReadFailure(archive, zip_error_strerror(&error));
        zip_error_fini(&error);
        return failure;
    }
    std::vector<ZipEntry> entries;
    const zip_int64_t count = zip_get_num_entries(zip.get(), 0);
    for (zip_int64_t index = 0; index < count; ++index) {
        zip_stat_t stat;
        if (zip_stat_index(zip.get(), static_cast<zip_uint64_t>(index), 0, &stat) != 0)
            return ReadFailure(archive, zip_strerror(zip.get()));
        const std::string_view name = stat.name;
        if (name.empty() || name.back() == '/' || (wanted && !wanted(name))) continue;
        if (stat.size > maxEntrySize)
            return ReadFailure(archive, std::string(name) + " is too large");
        std::unique_ptr<zip_file_t, CloseEntry> file(
            zip_fopen_index(zip.get(), static_cast<zip_uint64_t>(index), 0));
        ZipEntry entry{std::string(name), std::string(stat.size, '\0')};
        if (!file) return ReadFailure(archive, zip_strerror(zip.get()));
        if (zip_fread(file.get(), entry.bytes.data(), stat.size) !=
            static_cast<zip_int64_t>(stat.size))
            return ReadFailure(archive, zip_file_strerror(file.get()));
        entries.push_back(std::move(entry));
    }
    return entries;
}

} // namespace platform

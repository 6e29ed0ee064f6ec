// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ZipReader.h"

#include "platform/Paths.h"

#include <zip.h>

namespace platform {

namespace {

// Lets a unique_ptr close the entry on each way out of a read, the early failures included.
struct CloseEntry {
    void operator()(zip_file_t* entry) const { zip_fclose(entry); }
};

// The reason is added by hand because libzip gives it as text; CannotOpen is called with an empty
// second argument just for its wording and the path.
Failure ReadFailure(const std::filesystem::path& archive, const std::string& reason) {
    return {CannotOpen(archive.string(), {}).message + ": " + reason};
}

// Calls `each(index, name)` for every file entry (folder entries left out) until it fails.
template <class Each>
Status ForEachFile(const std::filesystem::path& archive, zip_t* zip, Each each) {
    const zip_int64_t count = zip_get_num_entries(zip, 0);
    for (zip_int64_t index = 0; index < count; ++index) {
        zip_stat_t stat;
        if (zip_stat_index(zip, static_cast<zip_uint64_t>(index), 0, &stat) != 0)
            return ReadFailure(archive, zip_strerror(zip));
        // This view points into libzip's memory and lasts no longer than the open archive, so a
        // callback that keeps the name must copy it.
        const std::string_view name = stat.name;
        // A folder entry is known by its trailing slash: "maps/" is passed over, "maps/q3dm1.bsp"
        // is not.
        if (name.empty() || name.back() == '/') continue;
        if (Status done = each(stat, name); !done) return done;
    }
    return {};
}

} // namespace

// zip_discard frees the archive without writing changes. After a successful zip_close the archive
// is already freed, so the owner must release() the pointer first or it is freed twice.
void DiscardZip::operator()(zip* archive) const {
    zip_discard(archive);
}

Result<ZipArchive> OpenZip(const std::filesystem::path& archive, int flags) {
    int code = 0;
    ZipArchive zip(zip_open(TextOf(archive).c_str(), flags, &code));
    if (zip) return zip;
    // On failure zip_open leaves only a number, which an error object turns into text. The failure
    // is built before zip_error_fini, which frees what that text may lie in.
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    Failure failure{zip_error_strerror(&error)};
    zip_error_fini(&error);
    return failure;
}

Result<std::vector<ZipEntry>>
ReadZipEntries(const std::filesystem::path& archive, std::size_t maxEntrySize,
               const std::function<bool(std::string_view name)>& wanted) {
    Result<ZipArchive> zip = OpenZip(archive, ZIP_RDONLY);
    if (!zip) return ReadFailure(archive, zip.error());
    std::vector<ZipEntry> entries;
    Status read = ForEachFile(
        archive, zip->get(), [&](const zip_stat_t& stat, std::string_view name) -> Status {
            if (wanted && !wanted(name)) return {};
            // Checked before the buffer of stat.size bytes is made below, as the size is whatever
            // the archive declares. An entry of exactly maxEntrySize passes.
            if (stat.size > maxEntrySize)
                return ReadFailure(archive, std::string(name) + " is too large");
            std::unique_ptr<zip_file_t, CloseEntry> file(
                zip_fopen_index(zip->get(), stat.index, 0));
            if (!file) return ReadFailure(archive, zip_strerror(zip->get()));
            ZipEntry entry{std::string(name), std::string(stat.size, '\0')};
            // Both an error (-1) and a short read differ from the expected size, so no entry is
            // returned with a tail of leftover zero bytes.
            if (zip_fread(file.get(), entry.bytes.data(), stat.size) !=
                static_cast<zip_int64_t>(stat.size))
                return ReadFailure(archive, zip_file_strerror(file.get()));
            entries.push_back(std::move(entry));
            return {};
        });
    // Entries read before the failure are dropped: the caller gets all the wanted ones or none.
    if (!read) return Failure{read.error()};
    return entries;
}

Result<std::vector<std::string>> ReadZipNames(const std::filesystem::path& archive) {
    Result<ZipArchive> zip = OpenZip(archive, ZIP_RDONLY);
    if (!zip) return ReadFailure(archive, zip.error());
    std::vector<std::string> names;
    Status read = ForEachFile(archive, zip->get(), [&](const zip_stat_t&, std::string_view name) {
        // Copied into a string, since the archive closes when this function returns.
        names.emplace_back(name);
        return Status{};
    });
    if (!read) return Failure{read.error()};
    return names;
}

} // namespace platform

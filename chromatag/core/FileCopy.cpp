// SPDX-License-Identifier: GPL-3.0-or-later
#include "chromatag/core/FileCopy.h"

#include "platform/AtomicFile.h"
#include "platform/File.h"
#include "platform/Paths.h"

namespace chromatag {

namespace {

// The source is read in fixed-size blocks into a replacement file, which takes the destination's
// place only at the final commit. Any failure before that returns false, and FileCopy turns every
// such case into the same message, so the cause is not passed on.
bool Copy(const std::string& source, const std::string& destination,
          const std::function<void()>& betweenBlocks) {
    platform::Io<platform::File> in =
        platform::File::Open(platform::PathFromText(source), platform::OpenMode::Read);
    if (!in) return false;
    platform::Io<platform::FileStamp> attributes = in.value.Stamp();
    if (!attributes || attributes.value.folder) return false;
    platform::ReplacementFile out(platform::PathFromText(destination),
                                  attributes.value.permissions);
    std::string block(FileCopyBlockSize, '\0');
    for (std::uint64_t offset = 0;;) {
        platform::Io<std::size_t> got = in.value.ReadAt(block.data(), block.size(), offset);
        if (!got) return false;
        if (got.value == 0) break;
        // Append and Commit yield a true value on failure, the reverse of the results tested
        // above.
        if (out.Append(std::string_view(block.data(), got.value))) return false;
        // Advancing by the bytes actually read keeps a short read from skipping data; only a read
        // of zero bytes ends the loop.
        offset += got.value;
        // The callback is optional, and calling an empty std::function would throw.
        if (betweenBlocks) betweenBlocks();
    }
    return !out.Commit();
}

} // namespace

platform::Status FileCopy(const std::string& source, const std::string& destination,
                          const std::function<void()>& betweenBlocks) {
    if (Copy(source, destination, betweenBlocks)) return {};
    return platform::Failure{"An error occured while trying to copy " + source + " to " +
                             destination + "!"};
}

} // namespace chromatag

#pragma once
// Rewriting a file so that it is always either the old file or the new one, never half of each:
// the new content goes to a temporary file in the same folder, is flushed to the disk, and then
// takes the old file's place in one rename, carrying the old file's permissions.

#include "platform/Result.h"

#include <filesystem>
#include <string_view>

namespace platform {

// Replaces (or creates) `path` with `bytes`. A file that may not be written (read-only, no rights)
// is refused like a folder that may not be written. On failure the old file is untouched, no
// temporary file is left behind, and the failure reads "Cannot create file <path>".
Status WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes);

// Reads a whole file, or fails with "Cannot open file <path>".
Result<std::string> ReadWholeFile(const std::filesystem::path& path);

} // namespace platform

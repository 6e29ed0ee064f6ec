#pragma once
// Saving a file the user owns: a file that refuses writing (read-only) stays as it is, as it
// would for a program that opens it for writing; any other file is replaced whole or not at all.

#include "platform/Result.h"

#include <filesystem>
#include <string_view>

namespace platform {

// WriteFileAtomically, after checking that an existing `path` may be written. Fails with
// "Cannot create file <path>", the old file untouched.
Status SaveFile(const std::filesystem::path& path, std::string_view bytes);

} // namespace platform

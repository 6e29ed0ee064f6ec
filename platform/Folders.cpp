// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Folders.h"

#include "platform/File.h"

namespace platform {

// Tests a folder by creating a uniquely named temporary file there, then removing it; "write-test"
// itself is never created.
bool IsWritableFolder(const std::filesystem::path& folder) {
    std::filesystem::path probe;
    Io<File> file = File::CreateBeside(folder / "write-test", probe);
    if (!file) return false;
    (void)file.value.Close();
    (void)RemoveFile(probe);
    return true;
}

} // namespace platform

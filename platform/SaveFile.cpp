#include "platform/SaveFile.h"

#include "platform/AtomicFile.h"

#include <fstream>
#include <system_error>

namespace platform {

Status SaveFile(const std::filesystem::path& path, std::string_view bytes) {
    std::error_code ec;
    if (std::filesystem::exists(path, ec)) {
        // Opening for appending asks the system whether we may write, and changes nothing.
        std::ofstream probe(path, std::ios::binary | std::ios::app);
        if (!probe) return CannotCreate(path.string());
    }
    return WriteFileAtomically(path, bytes);
}

} // namespace platform

#include "chromatag/core/GamePaths.h"

#include "platform/Paths.h"

namespace chromatag {

std::string GamePath(std::string_view quake3Folder, std::string_view relative) {
    // The folder is the user's own text and may hold a backslash on this system; only the
    // program's own pieces are written with backslashes.
    std::string path = std::string(quake3Folder) + platform::NativeSeparators(relative);
    const bool folder = !path.empty() && path.back() == platform::Separator;
    if (folder) path.pop_back();
    std::string found = platform::FindPathIgnoringCase(path).string();
    if (folder) found += platform::Separator;
    return found;
}

} // namespace chromatag

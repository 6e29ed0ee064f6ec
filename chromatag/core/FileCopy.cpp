#include "chromatag/core/FileCopy.h"

#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

namespace chromatag {

namespace {

bool Copy(const std::string& source, const std::string& destination,
          const std::function<void()>& betweenBlocks) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::perms attributes = fs::status(source, ec).permissions();
    if (ec) return false;
    std::ifstream in(source, std::ios::binary);
    if (!in) return false;
    // Opened in place, not replaced by a rename: a read-only backup must refuse the copy.
    std::ofstream out(destination, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    std::vector<char> block(FileCopyBlockSize);
    while (in) {
        in.read(block.data(), static_cast<std::streamsize>(block.size()));
        const std::streamsize got = in.gcount();
        if (in.bad()) return false;
        if (got == 0) break;
        if (!out.write(block.data(), got)) return false;
        if (betweenBlocks) betweenBlocks();
    }
    out.close();
    if (!out) return false;
    fs::permissions(destination, attributes, ec);
    return !ec;
}

} // namespace

std::string FileCopy(const std::string& source, const std::string& destination,
                     const std::function<void()>& betweenBlocks) {
    if (Copy(source, destination, betweenBlocks)) return {};
    return "An error occured while trying to copy " + source + " to " + destination + "!";
}

} // namespace chromatag

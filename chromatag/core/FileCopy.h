#pragma once
// Copying a file block by block, so that the window can handle its events between blocks.

#include <functional>
#include <string>

namespace chromatag {

inline constexpr size_t FileCopyBlockSize = 4096;

// Copies `source` onto `destination` (replacing it) and gives it the source's permissions.
// Returns the empty text on success, otherwise "An error occured while trying to copy <source>
// to <destination>!". `betweenBlocks` runs after every block written. A destination left
// half-written by a failure is not removed.
std::string FileCopy(const std::string& source, const std::string& destination,
                     const std::function<void()>& betweenBlocks = {});

} // namespace chromatag

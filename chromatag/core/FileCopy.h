// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Copying a file block by block, so that the window can handle its events between blocks.

#include "platform/Result.h"

#include <functional>
#include <string>

namespace chromatag {

inline constexpr size_t FileCopyBlockSize = 4096;

// Copies `source` onto `destination` and gives it the source's permissions. The destination is
// the old file or the whole copy, never half of one: the copy grows beside it and takes its place
// when complete, and a read-only destination is refused. A failure reads "An error occured while
// trying to copy <source> to <destination>!". `betweenBlocks` runs after every block written.
platform::Status FileCopy(const std::string& source, const std::string& destination,
                          const std::function<void()>& betweenBlocks = {});

} // namespace chromatag

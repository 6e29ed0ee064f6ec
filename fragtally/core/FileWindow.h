// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reading a big file a stretch at a time through a window of a megabyte or more: games.dat's
// records lie a few hundred bytes to a few kilobytes apart, and one big read costs less than many
// small ones or a map of the file.

#include "platform/File.h"

#include <cstddef>
#include <cstdint>
#include <system_error>
#include <vector>

namespace fragtally {

class FileWindow {
public:
    // `size` is the file's size as it was looked at: nothing past it is read.
    FileWindow(const platform::File& file, std::uint64_t size);

    // The `length` bytes at `offset`, valid until the next call; nothing when they reach past
    // the size, when the file turns out shorter than that (it changed meanwhile), or when the
    // read fails (Error() says why).
    const char* At(std::uint64_t offset, std::size_t length);

    std::uint64_t Size() const { return size_; }
    std::error_code Error() const { return error_; }

private:
    static constexpr std::size_t Block = 1 << 20;

    const platform::File& file_;
    std::uint64_t size_;
    std::vector<char> buffer_;
    std::uint64_t start_ = 0, end_ = 0; // what the buffer holds
    std::error_code error_;
};

} // namespace fragtally

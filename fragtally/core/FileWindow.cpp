// SPDX-License-Identifier: GPL-3.0-or-later
#include "fragtally/core/FileWindow.h"

#include <algorithm>

namespace fragtally {

FileWindow::FileWindow(const platform::File& file, std::uint64_t size) : file_(file), size_(size) {}

const char* FileWindow::At(std::uint64_t offset, std::size_t length) {
    // Compared by subtraction, since `offset + length` could overflow before the range is known to
    // be good. A failed read is remembered, and later calls give nothing.
    if (error_ || offset > size_ || length > size_ - offset) return nullptr;
    if (offset < start_ || offset + length > end_) {
        // The new window starts at `offset`, so reading forwards reuses it while a step back reads
        // again.
        buffer_.resize(std::max(Block, length));
        platform::Io<std::size_t> got = file_.ReadAt(buffer_.data(), buffer_.size(), offset);
        if (!got) {
            error_ = got.error;
            return nullptr;
        }
        start_ = offset;
        end_ = offset + got.value;
        if (offset + length > end_) return nullptr;
    }
    return buffer_.data() + (offset - start_);
}

} // namespace fragtally

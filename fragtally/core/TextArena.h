// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Copies of short texts (names) kept together: what a chunk's counts point at once the chunk's
// own bytes are read over by the next chunk. A copy never moves while the arena holds it.

#include <algorithm>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

namespace fragtally {

class TextArena {
public:
    // A copy of `text`, kept until Clear.
    std::string_view Keep(std::string_view text) {
        if (text.empty()) return {};
        if (block_ == blocks_.size() || used_ + text.size() > blocks_[block_].size) NextBlock(text);
        char* at = blocks_[block_].bytes.get() + used_;
        std::memcpy(at, text.data(), text.size());
        used_ += text.size();
        return {at, text.size()};
    }
    // Forgets every copy, keeping the memory for the next ones.
    void Clear() {
        block_ = 0;
        used_ = 0;
    }

private:
    static constexpr std::size_t BlockSize = 16 << 10;
    struct Block {
        std::unique_ptr<char[]> bytes;
        std::size_t size = 0;
    };

    // Moves on to a block with room for `text`, made where the blocks kept have none.
    void NextBlock(std::string_view text) {
        if (block_ < blocks_.size()) ++block_;
        used_ = 0;
        if (block_ < blocks_.size() && blocks_[block_].size >= text.size()) return;
        const std::size_t size = std::max(BlockSize, text.size());
        blocks_.insert(blocks_.begin() + static_cast<std::ptrdiff_t>(block_),
                       Block{std::make_unique<char[]>(size), size});
    }

    std::vector<Block> blocks_;
    std::size_t block_ = 0; // the block being filled
    std::size_t used_ = 0;  // of it
};

} // namespace fragtally

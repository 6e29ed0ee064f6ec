// SPDX-License-Identifier: GPL-3.0-or-later
// Any log line: classifying never reads outside the line, and names never exceed it.
#include "fragtally/core/Classify.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view line(reinterpret_cast<const char*>(data), size);
    fragtally::LineClass c = fragtally::ClassifyLine(line);
    if (c.first.size() > size || c.second.size() > size) std::abort();
    return 0;
}

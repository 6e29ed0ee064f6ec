// SPDX-License-Identifier: GPL-3.0-or-later
// Any fragtally.ini: it decodes, and what it decodes to encodes to a file of the right size.
#include "fragtally/core/Setup.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view file(reinterpret_cast<const char*>(data), size);
    fragtally::SetupRecord record = fragtally::DecodeSettings(file);
    if (record.LogDirectory.size() > fragtally::MaxLogDirectoryLength) std::abort();
    if (fragtally::EncodeSettings(record).size() != 354) std::abort();
    return 0;
}

// SPDX-License-Identifier: GPL-3.0-or-later
// Any coatz.cfg: its fields are read, and values written between quotes read back unchanged.
#include "coatsmith/core/Config.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> fields = coatsmith::ReadFields(text);
    std::erase_if(fields, [](const std::string& field) {
        return field.find_first_of("\"\r\n") != std::string::npos;
    });
    std::string written;
    for (const std::string& field : fields)
        written += '"' + field + "\"\r\n";
    if (coatsmith::ReadFields(written) != fields) std::abort();
    return 0;
}

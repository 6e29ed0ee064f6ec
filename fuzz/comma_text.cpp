// SPDX-License-Identifier: GPL-3.0-or-later
// Any comma list: what is read, written and read again gives the same items.
#include "platform/CommaText.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string> items = platform::ReadCommaText(text);
    if (platform::ReadCommaText(platform::WriteCommaText(items)) != items) std::abort();
    return 0;
}

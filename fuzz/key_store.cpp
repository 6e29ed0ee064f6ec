// SPDX-License-Identifier: GPL-3.0-or-later
// Any key file: what reads as a key writes back to a file that reads as the same values.
#include "platform/KeyStore.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    constexpr std::string_view Key = "HKEY_CURRENT_USER\\Software\\Gamerack";
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto values = platform::ParseKeyFile(text, Key, "fuzz.reg");
    if (!values) return 0;
    auto again = platform::ParseKeyFile(platform::FormatKeyFile(Key, *values), Key, "fuzz.reg");
    if (!again || *again != *values) std::abort();
    return 0;
}

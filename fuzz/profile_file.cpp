// SPDX-License-Identifier: GPL-3.0-or-later
// Any INI text and comma list: reading, writing a key and reading it back agree.
#include "platform/CommaText.h"
#include "platform/ProfileFile.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    platform::ProfileFile profile = platform::ProfileFile::FromText(text);
    (void)profile.ReadInteger("Style", "FontSize", 9);
    std::vector<std::string> items = platform::ReadCommaText(profile.ReadString("Quake3", "Maps"));
    const std::string list = platform::WriteCommaText(items);
    if (list.size() > platform::ProfileFile::MaxValueLength) return 0; // a read sees only so much
    profile.WriteString("Quake3", "Maps", list);
    if (platform::ReadCommaText(profile.ReadString("Quake3", "Maps")) != items) std::abort();
    (void)platform::ProfileFile::FromText(profile.Text());
    return 0;
}

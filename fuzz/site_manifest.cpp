// SPDX-License-Identifier: GPL-3.0-or-later
// Any .fragtally-site, the list of pages a site keeps beside them: reading it never crashes, and
// what is read is written back as the same list.
#include "fragtally/core/SiteFolder.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const fragtally::PageKeys pages = fragtally::ReadManifest(text);
    std::string again(fragtally::ManifestHeader);
    for (const auto& [page, key] : pages)
        fragtally::AppendManifestLine(again, page, key);
    if (fragtally::ReadManifest(again) != pages) std::abort();
    return 0;
}

// SPDX-License-Identifier: GPL-3.0-or-later
// Any name document: the reader never crashes or hangs, and what it reads survives a round trip
// through the writer.
#include "chromatag/core/RtfName.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    chromatag::NameDocument name = chromatag::ReadNameDocument(bytes);
    chromatag::NameDocument again = chromatag::ReadNameDocument(chromatag::WriteRtfName(name));
    if (again.lines != name.lines) std::abort();
    return 0;
}

// SPDX-License-Identifier: GPL-3.0-or-later
// Any default skin file: the model file made from it reads back whole, and each of its content
// lines names an image of its own or none.
#include "coatsmith/core/Derive.h"
#include "coatsmith/core/ModelConfig.h"
#include "platform/TextLines.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const coatsmith::DerivedModel model = coatsmith::DeriveFromSkins({{"head", text}}, "m");
    const std::vector<std::string> lines = platform::SplitLines(model.text);
    const coatsmith::ModelEntries entries = coatsmith::ReadModelEntries(lines, "m.cfg");
    if (!entries.note.empty() || entries.filecodes[0] != "F0") std::abort();
    for (const std::string& line : lines) {
        if (line[0] == ':' || line[0] == '#') continue;
        const std::string marker = line.substr(2, 2);
        if (line.compare(0, 2, "F0") != 0 ||
            (marker != "--" && std::find(entries.imagecodes.begin(), entries.imagecodes.end(),
                                         marker) == entries.imagecodes.end()))
            std::abort();
    }
    return 0;
}

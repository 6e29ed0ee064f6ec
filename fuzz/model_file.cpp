// SPDX-License-Identifier: GPL-3.0-or-later
// Any model configuration file: its entries fill the tables and every skin file's lines are made.
#include "coatsmith/core/ModelConfig.h"
#include "coatsmith/core/SkinFiles.h"
#include "platform/TextLines.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::string> lines =
        platform::SplitLines({reinterpret_cast<const char*>(data), size});
    coatsmith::SharedState state;
    coatsmith::LoadModelTables(coatsmith::ReadModelEntries(lines, "m.cfg"), state);
    state.imagefiles.fill("chosen.tga");
    for (size_t slot = 0; slot < coatsmith::TableSize && !state.filecodes[slot].empty(); ++slot)
        (void)coatsmith::SkinFileLines(state, lines, slot);
    return 0;
}

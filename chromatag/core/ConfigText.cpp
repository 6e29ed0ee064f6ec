// SPDX-License-Identifier: GPL-3.0-or-later
#include "chromatag/core/ConfigText.h"

#include "game/Game.h"
#include "platform/Ascii.h"
#include "platform/AtomicFile.h"
#include "platform/TextLines.h"

#include <system_error>

namespace chromatag {

// A configuration file is handled as a list of lines: read and split, its name lines replaced in
// memory, then joined and written back whole. The test for a name line and the builder of the new
// one share the same command text, so a line written here is recognised on the next save.
bool IsNameLine(std::string_view line) {
    return platform::StartsWithIgnoringAsciiCase(line, game::NameCommand);
}

std::string MakeNameLine(std::string_view funCode) {
    return std::string(game::NameCommand) + " \"" + std::string(funCode) + "\"";
}

void PutNameLine(std::vector<std::string>& lines, std::string_view funCode) {
    const std::string nameLine = MakeNameLine(funCode);
    bool replaced = false;
    for (std::string& line : lines) {
        if (!IsNameLine(line)) continue;
        // The loop goes on after a match, since a duplicate further down would otherwise keep the
        // old name.
        line = nameLine;
        replaced = true;
    }
    if (!replaced) lines.push_back(nameLine);
}

platform::Status SaveNameLine(const std::filesystem::path& file, std::string_view funCode) {
    std::vector<std::string> lines;
    std::error_code ec;
    // Anything but a clear "not there" is read, so that a file we cannot see is never replaced.
    if (std::filesystem::exists(file, ec) || ec) {
        platform::Result<std::string> text = platform::ReadWholeFile(file);
        // Returning before the write matters: going on with no lines would replace the file with a
        // lone name line.
        if (!text) return platform::Failure{text.error()};
        lines = platform::SplitLines(*text);
    }
    PutNameLine(lines, funCode);
    return platform::WriteFileAtomically(file, platform::JoinLinesCrLf(lines));
}

} // namespace chromatag

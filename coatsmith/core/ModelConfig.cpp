// SPDX-License-Identifier: GPL-3.0-or-later
#include "coatsmith/core/ModelConfig.h"

#include "platform/AtomicFile.h"
#include "platform/Paths.h"
#include "platform/TextLines.h"

#include <system_error>

namespace fs = std::filesystem;

namespace coatsmith {

namespace {

// A model file names at most 32 entries and their lines; a larger file is none.
constexpr std::uint64_t MaxModelConfigSize = 1 << 20;

} // namespace

// Sorts the entry lines into two tables by their first character, ":" for skin files and "#" for
// images. The next two characters are the code and the rest is the name, so ":F0head" gives the
// code "F0" and the name "head". Other lines are passed over here.
ModelEntries ReadModelEntries(const std::vector<std::string>& lines, std::string_view fileName) {
    ModelEntries entries;
    // Image slots that no line fills keep this code.
    entries.imagecodes.fill(std::string(FreeImageCode));
    size_t files = 0, images = 0;
    bool tooMany = false, tooShort = false;
    for (const std::string& line : lines) {
        if (line.empty() || (line[0] != ':' && line[0] != '#')) continue;
        // Below three characters substr(3) would throw; a line of exactly three, such as ":F0", is
        // accepted with an empty name.
        if (line.size() < 3) {
            tooShort = true;
            continue;
        }
        const bool file = line[0] == ':';
        // A reference, so that the increment below advances the counter of this line's kind alone.
        size_t& used = file ? files : images;
        // Checked before the tables are indexed, which keeps the slot within TableSize.
        if (used == TableSize) {
            tooMany = true;
            continue;
        }
        (file ? entries.filecodes : entries.imagecodes)[used] = line.substr(1, 2);
        (file ? entries.filenames : entries.imagenames)[used] = line.substr(3);
        ++used;
    }
    if (tooMany || tooShort) {
        entries.note = std::string(fileName);
        if (tooMany)
            entries.note += " holds more than " + std::to_string(TableSize) +
                            " entries of a kind; only the first " + std::to_string(TableSize) +
                            " are used.";
        if (tooShort)
            entries.note += std::string(tooMany ? " It" : "") +
                            " has entry lines shorter than three characters, which are skipped.";
    }
    return entries;
}

void LoadModelTables(const ModelEntries& entries, SharedState& state) {
    // Whole tables are replaced, so nothing of a model loaded earlier remains in them.
    state.filecodes = entries.filecodes;
    state.filenames = entries.filenames;
    state.imagecodes = entries.imagecodes;
    state.imagenames = entries.imagenames;
}

fs::path FindModelConfig(const fs::path& workingFolder, const fs::path& dataFolder,
                         const std::string& modelcfg) {
    std::error_code ec;
    // The working folder comes first, so a file there hides the one of the same name in the data
    // folder. A directory of that name is not a regular file and is passed over.
    for (const fs::path& folder : {workingFolder, dataFolder})
        if (fs::path file = folder / platform::PathFromText(modelcfg);
            fs::is_regular_file(file, ec))
            return file;
    return {};
}

platform::Result<std::vector<std::string>> ReadModelConfig(const fs::path& path) {
    platform::Result<std::string> text = platform::ReadWholeFile(path, MaxModelConfigSize);
    // The error text is handed on unchanged, as Next shows it to the user.
    if (!text) return platform::Failure{text.error()};
    return platform::SplitLines(*text);
}

} // namespace coatsmith

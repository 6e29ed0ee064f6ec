// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// coatz.cfg, the wizard's configuration in its working folder: six lines, each one value between
// double quotes, read back field by field.

#include "coatsmith/core/State.h"
#include "platform/Result.h"

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace coatsmith {

inline constexpr std::string_view ConfigFileName = "coatz.cfg";
inline constexpr std::size_t ConfigValueCount = 6;

// In file order: q3dir, wzflag, wzdir, authorname, authormail, authorweb.
using ConfigValues = std::array<std::string, ConfigValueCount>;

// Whether `folder` holds coatz.cfg as an ordinary file (a folder of that name does not count).
bool HasConfigFile(const std::filesystem::path& folder);

// The fields of a text: a field that begins with a double quote (blanks before it skipped) runs
// to the next double quote and the rest of its line is skipped; any other field runs to the next
// comma or line end and loses the blanks around it.
std::vector<std::string> ReadFields(std::string_view text);

struct ConfigRead {
    ConfigValues values; // what was read; the values the file lacks are empty
    std::string problem; // empty, or what is wrong with the file, naming it
};

// Reads coatz.cfg of `folder`, the working folder. A file that cannot be read, or holds fewer than
// six values, gives its problem along with what it did hold. The values are those the program
// works with: a relative or empty baseq3 folder is taken in the working folder, and a WinZip
// folder that is missing or empty means none ("0" and the working folder).
ConfigRead ReadConfig(const std::filesystem::path& folder);

// The values as Setup's OK stores them: the WinZip folder counts as chosen only when it differs
// from the working folder, character for character.
ConfigValues SetupValues(std::string q3dir, const std::string& wzdir,
                         const std::string& workingFolder, std::string authorname,
                         std::string authormail, std::string authorweb);

// The first value that the file cannot carry (one holding a double quote or a line break).
std::optional<std::size_t> FirstUnstorableValue(const ConfigValues& values);

// Writes coatz.cfg into `folder`, whole or not at all.
platform::Status WriteConfig(const std::filesystem::path& folder, const ConfigValues& values);

// Puts the six values into the shared state.
void ApplyConfig(const ConfigValues& values, SharedState& state);

} // namespace coatsmith

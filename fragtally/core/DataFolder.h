// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which folder holds the data files (games.dat, totals.dat, fragtally.ini ...): the working
// folder, as the game's players have always kept them, unless the command line of either program
// names another. `--user-data` is for launchers, which cannot spell out the user's folders.

#include "platform/Result.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace fragtally {

// How the options read in the usage texts.
inline constexpr std::string_view DataOptionsUsage =
    "  --data DIR                   keep the data files in DIR instead of the current folder\n"
    "  --user-data                  keep them in the user's data folder, $XDG_DATA_HOME/fragtally\n"
    "                               (~/.local/share/fragtally), made when missing\n"
    "  --by-plain-name              names equal once their colour codes are dropped are one\n"
    "                               player's in the totals, the trends, the site and the\n"
    "                               names offered\n";

struct DataOptions {
    enum class Where { Working, Named, User } where = Where::Working;
    std::filesystem::path named;   // for Named, as it was given
    bool byPlainName = false;      // how the data folder's names are read (NameRule.h)
    std::vector<std::string> rest; // every other argument, in its order
    std::string error;             // what is wrong with the options; empty when nothing is
};

// Takes --data DIR (or --data=DIR), --user-data and --by-plain-name out of `args`, wherever they
// stand before a "--", which ends the options: a sub-command's words may come before or after
// them.
DataOptions TakeDataOptions(const std::vector<std::string>& args);

// The folder the options choose, as an absolute path: the working folder, the named folder
// (which must be there: a mistyped name makes no new folder), or the user's data folder for
// fragtally, made when missing.
platform::Result<std::filesystem::path> OpenDataFolder(const DataOptions& options,
                                                       const std::filesystem::path& workingFolder);

} // namespace fragtally

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The sub-commands of the command line, over one data folder. Each takes the words after its
// name and returns what failed, or nothing; what it found goes to the printer of the format
// asked for.

#include "fragtally/core/CommandLine.h"
#include "fragtally/core/GameStore.h"
#include "fragtally/core/Printer.h"
#include "fragtally/core/Setup.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace fragtally {

struct CommandFailed {
    int status; // an ExitStatus
    std::string message;
};

struct CommandArguments {
    std::vector<std::string> words; // the words after the command, its options taken out
    Format format = Format::Text;
    std::map<std::string, std::string> options; // the others, by name without the dashes
};

class Commands {
public:
    // `byPlainName`: names equal once their colour codes are dropped are one player's (NameRule.h).
    Commands(const std::filesystem::path& dataFolder, std::chrono::milliseconds lockPatience,
             std::ostream& out, bool byPlainName = false);

    std::optional<CommandFailed> RunParse(const CommandArguments& a);
    std::optional<CommandFailed> RunGames(const CommandArguments& a);
    std::optional<CommandFailed> RunGame(const CommandArguments& a);
    std::optional<CommandFailed> RunTotals(const CommandArguments& a);
    std::optional<CommandFailed> RunTrends(const CommandArguments& a);
    std::optional<CommandFailed> RunRepair(const CommandArguments& a);
    std::optional<CommandFailed> RunReport(const CommandArguments& a);
    std::optional<CommandFailed> RunExport(const CommandArguments& a);
    std::optional<CommandFailed> RunSources(const CommandArguments& a);

private:
    static CommandFailed Usage(std::string message) { return {ExitUsage, std::move(message)}; }
    static CommandFailed FileError(std::string message) {
        return {ExitFileError, std::move(message)};
    }
    std::optional<CommandFailed> Refused(const FolderHold& hold) const;

    platform::Result<SetupRecord> Settings() const;
    CommandFailed Damaged() const;
    template <class T> std::optional<CommandFailed> Check(const platform::Result<T>& result) const {
        if (!result) return FileError(result.error());
        if (store_.Damage()) return Damaged();
        return std::nullopt;
    }
    std::pair<std::int32_t, std::optional<CommandFailed>> Count();
    // Which names are one player's, from the aliases file and the option, for the commands that
    // ask for a player's figures.
    std::optional<CommandFailed> ReadNameRule();

    std::filesystem::path dataFolder_;
    std::chrono::milliseconds lockPatience_;
    GameStore store_;
    SettingsFile settings_;
    std::ostream& out_;
    bool byPlainName_;
};

} // namespace fragtally

#include "fragtally/core/CommandLine.h"

#include "fragtally/core/Commands.h"

#include <algorithm>
#include <array>
#include <optional>

namespace fs = std::filesystem;

namespace fragtally {

namespace {

constexpr std::string_view Usage =
    "Usage: fragtally [COMMAND]\n"
    "Without a command fragtally opens its window, which needs a display. The data files\n"
    "(games.dat, totals.dat, fragtally.ini) are those of the current folder.\n"
    "\n"
    "Commands:\n"
    "  parse [LOGFOLDER]            read qconsole.log from LOGFOLDER (default: the log folder\n"
    "                               of fragtally.ini), store its games, rebuild the totals\n"
    "  games                        print the number of stored games\n"
    "  game N [--format FORMAT]     print game N: every player's counters and who killed whom\n"
    "  totals [NAME] [--format FORMAT]\n"
    "                               print the lifetime totals of NAME (default: the configured\n"
    "                               player); totals.dat is rewritten for the configured player\n"
    "  trends [NAME] [--format FORMAT]\n"
    "                               print the kills and deaths of NAME (default: the configured\n"
    "                               player) in every stored game he played\n"
    "  repair                       keep a damaged games.dat whole as games.dat.damaged and go\n"
    "                               on with its whole games, so that passes store games again\n"
    "  --help                       print this help\n"
    "  --version                    print the version\n"
    "FORMAT is text (the default), csv or json.\n"
    "\n"
    "Exit status: 0 done, 1 no log file, 2 wrong command or argument, 3 damaged data file,\n"
    "4 a file could not be created, opened or written, 5 another fragtally is using the\n"
    "folder.\n";

// The words after the command and its --format option; "--" ends the options, so that a name
// may begin with a dash.
std::optional<CommandArguments> SplitArguments(const std::vector<std::string>& args,
                                               bool takesFormat, std::string& error) {
    CommandArguments result;
    bool options = true;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (options && arg == "--") {
            options = false;
        } else if (options && takesFormat &&
                   (arg == "--format" || arg.rfind("--format=", 0) == 0)) {
            std::string value;
            if (arg == "--format") {
                if (++i == args.size()) {
                    error = "--format needs a value: text, csv or json";
                    return std::nullopt;
                }
                value = args[i];
            } else {
                value = arg.substr(9);
            }
            std::optional<Format> format = FormatNamed(value);
            if (!format) {
                error = "unknown format '" + value + "': use text, csv or json";
                return std::nullopt;
            }
            result.format = *format;
        } else if (options && arg.size() > 1 && arg[0] == '-') {
            error = "unknown option '" + arg + "'";
            return std::nullopt;
        } else {
            result.words.push_back(arg);
        }
    }
    return result;
}

} // namespace

int RunCommandLine(const std::vector<std::string>& args, const fs::path& dataFolder,
                   std::ostream& out, std::ostream& err, std::chrono::milliseconds lockPatience) {
    const std::string command = args.empty() ? std::string() : args[0];
    if (args.empty() || command == "--help" || command == "-h" || command == "help") {
        out << Usage;
        return ExitOk;
    }
    if (command == "--version" && args.size() == 1) {
        out << "fragtally " << FRAGTALLY_VERSION << '\n';
        return ExitOk;
    }
    using Run = std::optional<CommandFailed> (Commands::*)(const CommandArguments&);
    struct Entry {
        std::string_view name;
        bool takesFormat;
        Run run;
    };
    static constexpr std::array<Entry, 6> Table{{
        {"parse", false, &Commands::RunParse},
        {"games", false, &Commands::RunGames},
        {"game", true, &Commands::RunGame},
        {"totals", true, &Commands::RunTotals},
        {"trends", true, &Commands::RunTrends},
        {"repair", false, &Commands::RunRepair},
    }};
    const auto entry =
        std::find_if(Table.begin(), Table.end(), [&](const Entry& e) { return e.name == command; });
    std::optional<CommandFailed> failed;
    if (entry == Table.end()) {
        const bool option = command.size() > 1 && command[0] == '-';
        failed = CommandFailed{ExitUsage,
                               (option ? "unknown option '" : "unknown command '") + command + "'"};
    } else {
        std::string error;
        auto arguments = SplitArguments(args, entry->takesFormat, error);
        if (!arguments) {
            failed = CommandFailed{ExitUsage, command + ": " + error};
        } else {
            Commands commands(dataFolder, lockPatience, out);
            failed = (commands.*entry->run)(*arguments);
        }
    }
    if (!failed) return ExitOk;
    err << "fragtally: " << failed->message << '\n';
    if (failed->status == ExitUsage) err << '\n' << Usage;
    return failed->status;
}

} // namespace fragtally

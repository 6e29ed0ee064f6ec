// SPDX-License-Identifier: GPL-3.0-or-later
#include "fragtally/core/CommandLine.h"

#include "fragtally/core/Commands.h"
#include "fragtally/core/DataFolder.h"

#include <algorithm>
#include <array>
#include <optional>

namespace fs = std::filesystem;

namespace fragtally {

namespace {

// The usage text, in three pieces around the data folder's options.
constexpr std::string_view UsageHead =
    "Usage: fragtally [--data DIR | --user-data] [--by-plain-name] [COMMAND]\n"
    "Without a command fragtally opens its window, which needs a display. The data files\n"
    "(games.dat, totals.dat, fragtally.ini) are those of the current folder unless an option\n"
    "names another; it goes before or after the command, and the window takes it too.\n"
    "\n"
    "Options:\n";
// These forms and exit statuses are written out by hand, so a change to Table, to the arguments of
// a Run method or to ExitStatus has to be repeated here.
constexpr std::string_view UsageTail =
    "\n"
    "Commands:\n"
    "  parse [LOG-OR-FOLDER...]     read each log in turn, a folder's qconsole.log or a log\n"
    "                               file (default: the log folder of fragtally.ini), store its\n"
    "                               games, rebuild the totals. A player's console log is\n"
    "                               archived; a server's log is read on from where the last\n"
    "                               parse stopped, and a game stored before is passed over\n"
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
    "  sources [--format FORMAT]    print every log read: how far, and the games it gave\n"
    "  report OUTDIR [--title TEXT] write the stored games as a web site into OUTDIR: the\n"
    "                               players' lifetime totals, a page per player and per game\n"
    "                               (TEXT: the title over its pages, \"Quake3Arena Stats\")\n"
    "  export [--format ndjson|csv] [--from N] [--to N] [--output PATH]\n"
    "                               write the stored games, all or N to N: ndjson, a game a\n"
    "                               line, to standard output or PATH; csv as two files,\n"
    "                               PATH-players.csv and PATH-pairs.csv (PATH: games by default)\n"
    "  --help                       print this help\n"
    "  --version                    print the version\n"
    "FORMAT is text (the default), csv or json.\n"
    "\n"
    "Exit status: 0 done, 1 no log file, 2 wrong command or argument, 3 damaged data file,\n"
    "4 a file could not be created, opened or written, 5 another fragtally is using the\n"
    "folder.\n";

// Takes the stream as a parameter because the same text answers --help on `out` and follows an
// ExitUsage message on `err`.
void PrintUsage(std::ostream& out) {
    out << UsageHead << DataOptionsUsage << UsageTail;
}

using Run = std::optional<CommandFailed> (Commands::*)(const CommandArguments&);

// What is known of one command: RunCommand finds the row by its name, SplitArguments checks the
// options against the next two fields, and run is called last.
struct Entry {
    std::string_view name;
    bool takesFormat;                        // --format text|csv|json
    // Unused places stay empty strings, which is why SplitArguments refuses an empty option name
    // before it searches here. A fifth option needs a longer array.
    std::array<std::string_view, 4> options; // others that take a value, without their dashes
    Run run;
};

// export has takesFormat false and lists format among its own options, because it takes ndjson or
// csv: the value then reaches RunExport as plain text instead of going through FormatNamed.
constexpr std::array<Entry, 9> Table{{
    {"parse", false, {}, &Commands::RunParse},
    {"games", false, {}, &Commands::RunGames},
    {"game", true, {}, &Commands::RunGame},
    {"totals", true, {}, &Commands::RunTotals},
    {"trends", true, {}, &Commands::RunTrends},
    {"repair", false, {}, &Commands::RunRepair},
    {"sources", true, {}, &Commands::RunSources},
    {"report", false, {"title"}, &Commands::RunReport},
    {"export", false, {"format", "from", "to", "output"}, &Commands::RunExport},
}};

// The words after the command, and its options (--NAME VALUE or --NAME=VALUE); "--" ends the
// options, so that a name may begin with a dash.
std::optional<CommandArguments> SplitArguments(const std::vector<std::string>& args,
                                               const Entry& entry, std::string& error) {
    CommandArguments result;
    bool options = true;
    // Starts at 1 because args[0] is the command itself.
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Only the first -- is dropped; after it options is false, so a second one is kept as a
        // word.
        if (options && arg == "--") {
            options = false;
            continue;
        }
        // A lone dash is too short to be an option and counts as a word.
        if (!options || arg.size() < 2 || arg[0] != '-') {
            result.words.push_back(arg);
            continue;
        }
        const std::size_t equals = arg.find('=');
        // For --from=3 equals is 6, so four characters from position 2 give "from". Without an
        // equals sign the length stays npos and the name runs to the end.
        const std::string name = arg.substr(2, equals == std::string::npos ? equals : equals - 2);
        const bool format = entry.takesFormat && name == "format";
        // The empty name needs its own test: --=3 would otherwise match the empty places in
        // entry.options.
        if (arg.compare(0, 2, "--") != 0 || name.empty() ||
            (!format &&
             std::find(entry.options.begin(), entry.options.end(), name) == entry.options.end())) {
            error = "unknown option '" + arg + "'";
            return std::nullopt;
        }
        std::string value;
        if (equals != std::string::npos) {
            // Cut at the first equals sign, so --title=a=b gives a=b, and --title= gives an empty
            // value.
            value = arg.substr(equals + 1);
        } else if (++i == args.size()) {
            error = "--" + name + " needs a value" + (format ? ": text, csv or json" : "");
            return std::nullopt;
        } else {
            // The ++i above has already moved to this word, so the loop does not read it again. It
            // is taken as the value even if it begins with a dash.
            value = args[i];
        }
        if (!format) {
            // An option given twice keeps its last value.
            result.options[name] = value;
            continue;
        }
        std::optional<Format> named = FormatNamed(value);
        if (!named) {
            error = "unknown format '" + value + "': use text, csv or json";
            return std::nullopt;
        }
        result.format = *named;
    }
    return result;
}

// Runs the sub-command `args` begin with, in the data folder `data` chooses.
std::optional<CommandFailed> RunCommand(const std::vector<std::string>& args,
                                        const DataOptions& data, const fs::path& workingFolder,
                                        std::chrono::milliseconds lockPatience, std::ostream& out) {
    // `args` must not be empty; RunCommandLine answers an empty list with the usage before it gets
    // here.
    const std::string& command = args[0];
    const auto entry =
        std::find_if(Table.begin(), Table.end(), [&](const Entry& e) { return e.name == command; });
    if (entry == Table.end()) {
        // A leading dash changes only the wording; the status is ExitUsage either way.
        const bool option = command.size() > 1 && command[0] == '-';
        return CommandFailed{ExitUsage,
                             (option ? "unknown option '" : "unknown command '") + command + "'"};
    }
    std::string error;
    // The options are settled before OpenDataFolder is called, so a mistyped one is reported as
    // such even when the folder cannot be opened.
    auto arguments = SplitArguments(args, *entry, error);
    if (!arguments) return CommandFailed{ExitUsage, command + ": " + error};
    auto folder = OpenDataFolder(data, workingFolder);
    if (!folder) return CommandFailed{ExitFileError, folder.error()};
    Commands commands(*folder, lockPatience, out, data.byPlainName);
    return (commands.*entry->run)(*arguments);
}

} // namespace

int RunCommandLine(const std::vector<std::string>& arguments, const fs::path& workingFolder,
                   std::ostream& out, std::ostream& err, std::chrono::milliseconds lockPatience) {
    const DataOptions data = TakeDataOptions(arguments);
    const std::vector<std::string>& args = data.rest;
    const std::string command = args.empty() ? std::string() : args[0];
    std::optional<CommandFailed> failed;
    // An error in the data options comes first: with one, even --help ends in ExitUsage.
    if (!data.error.empty()) {
        failed = CommandFailed{ExitUsage, data.error};
    } else if (args.empty() || command == "--help" || command == "-h" || command == "help") {
        // Words after the help word are ignored. --version with anything after it goes on to
        // RunCommand instead and ends as an unknown option.
        PrintUsage(out);
        return ExitOk;
    } else if (command == "--version" && args.size() == 1) {
        out << "fragtally " << FRAGTALLY_VERSION << '\n';
        return ExitOk;
    } else {
        failed = RunCommand(args, data, workingFolder, lockPatience, out);
    }
    if (!failed) return ExitOk;
    // The prefix is put on once, so RunParse, which joins several failures into one message,
    // writes it itself before the later ones.
    err << "fragtally: " << failed->message << '\n';
    if (failed->status == ExitUsage) {
        err << '\n';
        PrintUsage(err);
    }
    return failed->status;
}

} // namespace fragtally

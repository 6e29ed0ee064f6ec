// SPDX-License-Identifier: GPL-3.0-or-later
#include "fragtally/core/CommandLine.h"

#include "fragtally/core/Files.h"
#include "fragtally/core/ParseLogCommand.h"
#include "fragtally/core/Repair.h"
#include "fragtally/core/Setup.h"
#include "platform/CodePage.h"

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

enum class Format { Text, Csv, Json };

struct Failed {
    int status;
    std::string message;
};

struct Arguments {
    std::vector<std::string> words;
    Format format = Format::Text;
};

// The words after the command and its --format option; "--" ends the options, so that a name
// may begin with a dash.
std::optional<Arguments> SplitArguments(const std::vector<std::string>& args, bool takesFormat,
                                        std::string& error) {
    Arguments result;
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
            if (value == "text") {
                result.format = Format::Text;
            } else if (value == "csv") {
                result.format = Format::Csv;
            } else if (value == "json") {
                result.format = Format::Json;
            } else {
                error = "unknown format '" + value + "': use text, csv or json";
                return std::nullopt;
            }
        } else if (options && arg.size() > 1 && arg[0] == '-') {
            error = "unknown option '" + arg + "'";
            return std::nullopt;
        } else {
            result.words.push_back(arg);
        }
    }
    return result;
}

// Names are bytes in the game's 8-bit code page; JSON wants UTF-8.
void AppendUtf8(std::string& out, std::uint32_t code) {
    if (code < 0x80) {
        out.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
        out.push_back(static_cast<char>(0xC0 | code >> 6));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xE0 | code >> 12));
        out.push_back(static_cast<char>(0x80 | (code >> 6 & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
}

std::string JsonString(std::string_view bytes) {
    std::string out = "\"";
    for (char c : bytes) {
        auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20) {
            static constexpr char Hex[] = "0123456789abcdef";
            out += "\\u00";
            out += Hex[byte >> 4];
            out += Hex[byte & 0xF];
        } else {
            AppendUtf8(out, platform::Cp1252ToUnicode(byte));
        }
    }
    return out + "\"";
}

std::string CsvField(std::string_view text) {
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
    std::string out = "\"";
    for (char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

// The window's 19 columns: the kill counters, then the suicides as it orders them. A suicide
// column that the window titles like a kill column ("Plasma", "BFG") is told apart here, where
// a column is found by its title.
std::vector<std::string> CounterTitles() {
    std::vector<std::string> titles(KillTitles.begin(), KillTitles.end());
    for (Suicide s : SuicideColumns) {
        std::string title(SuicideTitles[s]);
        if (std::find(KillTitles.begin(), KillTitles.end(), title) != KillTitles.end())
            title += " (self)";
        titles.push_back(std::move(title));
    }
    return titles;
}

std::vector<std::int32_t> CounterValues(const KillCounters& kills,
                                        const SuicideCounters& suicides) {
    std::vector<std::int32_t> values(kills.begin(), kills.end());
    for (Suicide s : SuicideColumns)
        values.push_back(suicides[s]);
    return values;
}

std::string JsonCounters(const KillCounters& kills, const SuicideCounters& suicides) {
    std::string out = "\"kills\":{";
    for (std::size_t i = 0; i < KillCount; ++i)
        out += (i ? "," : "") + JsonString(KillTitles[i]) + ":" + std::to_string(kills[i]);
    out += "},\"suicides\":{";
    for (std::size_t i = 0; i < SuicideCount; ++i)
        out += (i ? "," : "") + JsonString(SuicideTitles[SuicideColumns[i]]) + ":" +
               std::to_string(suicides[SuicideColumns[i]]);
    return out + "}";
}

// A table with a left column of names, laid out in columns two spaces apart.
void PrintTable(std::ostream& out, const std::vector<std::vector<std::string>>& rows) {
    std::vector<std::size_t> widths;
    for (const auto& row : rows)
        for (std::size_t c = 0; c < row.size(); ++c) {
            if (widths.size() <= c) widths.push_back(0);
            widths[c] = std::max(widths[c], row[c].size());
        }
    for (const auto& row : rows) {
        std::string line;
        for (std::size_t c = 0; c < row.size(); ++c) {
            if (c == 0) {
                line += row[c] + std::string(widths[c] - row[c].size(), ' ');
            } else {
                line += "  " + std::string(widths[c] - row[c].size(), ' ') + row[c];
            }
        }
        out << line << '\n';
    }
}

void PrintCsv(std::ostream& out, const std::vector<std::vector<std::string>>& rows) {
    for (const auto& row : rows) {
        for (std::size_t c = 0; c < row.size(); ++c)
            out << (c ? "," : "") << CsvField(row[c]);
        out << "\r\n";
    }
}

std::optional<std::int32_t> GameNumber(const std::string& text) {
    if (text.empty() || text.size() > 10 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    long long n = std::stoll(text);
    if (n > INT32_MAX) return std::nullopt;
    return static_cast<std::int32_t>(n);
}

// The sub-commands; each returns what failed, or nothing.
class Commands {
public:
    Commands(const fs::path& dataFolder, std::chrono::milliseconds lockPatience, std::ostream& out)
        : dataFolder_(dataFolder), store_(dataFolder, lockPatience), settings_(dataFolder),
          out_(out) {}

    std::optional<Failed> RunParse(const Arguments& a) {
        if (a.words.size() > 1) return Usage("parse takes at most one log folder");
        auto record = Settings();
        if (!record) return FileError(record.error());
        const std::string folder = a.words.empty() ? record->LogDirectory : a.words[0];
        ParseResult result = ParseLogCommand(store_, folder, record->PlayerName);
        switch (result.outcome) {
        case ParseOutcome::Read:
            break;
        case ParseOutcome::NoLogFile:
            return Failed{ExitNoLog, "No log file\n" + std::string(NoLogFileHint)};
        case ParseOutcome::Busy:
            return Failed{ExitBusy, result.message};
        case ParseOutcome::Damaged:
            return Damaged();
        case ParseOutcome::Failed:
        case ParseOutcome::TotalsFailed:
            return FileError(result.message);
        }
        out_ << "Stored " << result.gamesStored << (result.gamesStored == 1 ? " game" : " games")
             << '\n'
             << "Log archived as " << result.archivedAs << '\n';
        return std::nullopt;
    }

    std::optional<Failed> RunGames(const Arguments& a) {
        if (!a.words.empty()) return Usage("games takes no argument");
        auto count = Count();
        if (!count.second) out_ << count.first << '\n';
        return count.second;
    }

    std::optional<Failed> RunGame(const Arguments& a) {
        if (a.words.size() != 1) return Usage("game needs one game number");
        auto n = GameNumber(a.words[0]);
        if (!n) return Usage("'" + a.words[0] + "' is not a game number");
        auto [count, failed] = Count();
        if (failed) return failed;
        if (*n < 1 || *n > count)
            return Usage("there is no game " + a.words[0] + " (" + std::to_string(count) +
                         (count == 1 ? " game is" : " games are") + " stored)");
        auto game = store_.LoadGame(*n);
        if (!game) return FileError(game.error());
        if (store_.Damage()) return Damaged();
        if (!*game) return Failed{ExitDamaged, "game " + a.words[0] + " is not whole"};
        PrintGame(*n, count, **game, a.format);
        return std::nullopt;
    }

    std::optional<Failed> RunTotals(const Arguments& a) {
        if (a.words.size() > 1) return Usage("totals takes at most one name");
        auto record = Settings();
        if (!record) return FileError(record.error());
        const std::string name = a.words.empty() ? record->PlayerName : a.words[0];
        auto [count, failed] = Count();
        if (failed) return failed;
        // Only the configured player's figures belong in totals.dat, which the window shows.
        const bool configured = CutName(name) == CutName(record->PlayerName);
        FolderHold hold;
        if (configured) {
            hold = store_.Hold();
            if (auto refused = Refused(hold)) return refused;
        }
        auto totals = store_.SumTotals(name);
        if (auto damaged = Check(totals)) return damaged;
        if (configured) {
            if (auto written = store_.WriteTotals(*totals); !written)
                return FileError(written.error());
        }
        PrintTotals(name, count, *totals, a.format);
        return std::nullopt;
    }

    std::optional<Failed> RunTrends(const Arguments& a) {
        if (a.words.size() > 1) return Usage("trends takes at most one name");
        auto record = Settings();
        if (!record) return FileError(record.error());
        const std::string name = a.words.empty() ? record->PlayerName : a.words[0];
        auto [count, failed] = Count();
        if (failed) return failed;
        auto points = store_.Trends(name);
        if (auto damaged = Check(points)) return damaged;
        PrintTrends(name, count, *points, a.format);
        return std::nullopt;
    }

    std::optional<Failed> RunRepair(const Arguments& a) {
        if (!a.words.empty()) return Usage("repair takes no argument");
        FolderHold hold = store_.Hold();
        if (auto failed = Refused(hold)) return failed;
        auto repaired = RepairGames(store_);
        if (!repaired) return FileError(repaired.error());
        if (repaired->keptAs.empty()) {
            out_ << store_.GamesPath().string() << " is not damaged\n";
        } else {
            out_ << "Kept the damaged file as " << repaired->keptAs << '\n'
                 << store_.GamesPath().string() << " holds its " << repaired->games
                 << (repaired->games == 1 ? " whole game" : " whole games") << '\n';
        }
        return std::nullopt;
    }

private:
    static Failed Usage(std::string message) { return {ExitUsage, std::move(message)}; }
    static Failed FileError(std::string message) { return {ExitFileError, std::move(message)}; }

    static std::optional<Failed> Refused(const FolderHold& hold) {
        if (hold.outcome == FolderHold::Outcome::Busy) return Failed{ExitBusy, hold.message};
        if (!hold) return FileError(hold.message);
        return std::nullopt;
    }

    platform::Result<SetupRecord> Settings() const {
        // The command line never writes fragtally.ini: the window's first start still asks.
        return settings_.Peek(fs::absolute(dataFolder_).string());
    }

    template <class T> std::optional<Failed> Check(const platform::Result<T>& result) const {
        if (!result) return FileError(result.error());
        if (store_.Damage()) return Damaged();
        return std::nullopt;
    }

    Failed Damaged() const {
        return {ExitDamaged, *store_.Damage() + " ('fragtally repair' keeps it and goes on with "
                                                "its whole games)"};
    }

    std::pair<std::int32_t, std::optional<Failed>> Count() {
        auto count = store_.CountGames();
        if (auto failed = Check(count)) return {0, failed};
        return {*count, std::nullopt};
    }

    void PrintGame(std::int32_t n, std::int32_t count, const PlayerIndex& game, Format format) {
        std::vector<std::vector<std::string>> players{{"Name"}}, square{{"Killers \\ Victims"}};
        for (const std::string& title : CounterTitles())
            players[0].push_back(title);
        std::string json = "{\"game\":" + std::to_string(n) +
                           ",\"games\":" + std::to_string(count) + ",\"players\":[";
        std::string jsonSquare;
        ForEachPlayer(game, [&](const PlayerEntry& entry) {
            players.push_back({entry.Name});
            for (std::int32_t value : CounterValues(entry.Kills, entry.Suicides))
                players.back().push_back(std::to_string(value));
            square[0].push_back(entry.Name);
            square.push_back({entry.Name});
            const bool first = players.size() == 2;
            json += (first ? "{\"name\":" : ",{\"name\":") + JsonString(entry.Name) + "," +
                    JsonCounters(entry.Kills, entry.Suicides) + "}";
            jsonSquare += first ? "[" : ",[";
            bool firstVictim = true;
            ForEachVictim(entry, [&](const VictimEntry& victim) {
                square.back().push_back(std::to_string(victim.Count));
                jsonSquare += (firstVictim ? "" : ",") + std::to_string(victim.Count);
                firstVictim = false;
            });
            jsonSquare += "]";
        });
        if (format == Format::Json) {
            out_ << json << "],\"victims\":[" << jsonSquare << "]}\n";
        } else if (format == Format::Csv) {
            PrintCsv(out_, players);
            out_ << "\r\n";
            PrintCsv(out_, square);
        } else {
            const std::size_t p = players.size() - 1;
            out_ << "Game " << n << " of " << count << ", " << p
                 << (p == 1 ? " player" : " players") << "\n\n";
            PrintTable(out_, players);
            out_ << '\n';
            PrintTable(out_, square);
        }
    }

    void PrintTotals(const std::string& name, std::int32_t count, const Totals& totals,
                     Format format) {
        const std::vector<std::string> titles = CounterTitles();
        const std::vector<std::int32_t> values = CounterValues(totals.Kills, totals.Suicides);
        if (format == Format::Json) {
            out_ << "{\"name\":" << JsonString(name) << ",\"games\":" << count << ","
                 << JsonCounters(totals.Kills, totals.Suicides) << "}\n";
            return;
        }
        std::vector<std::vector<std::string>> rows;
        if (format == Format::Csv) {
            rows = {{"Name"}, {name}};
            for (std::size_t i = 0; i < titles.size(); ++i) {
                rows[0].push_back(titles[i]);
                rows[1].push_back(std::to_string(values[i]));
            }
            PrintCsv(out_, rows);
            return;
        }
        out_ << "Lifetime totals of " << name << " over " << count
             << (count == 1 ? " stored game" : " stored games") << "\n\n";
        for (std::size_t i = 0; i < titles.size(); ++i)
            rows.push_back({titles[i], std::to_string(values[i])});
        PrintTable(out_, rows);
    }

    void PrintTrends(const std::string& name, std::int32_t count,
                     const std::vector<TrendPoint>& points, Format format) {
        if (format == Format::Json) {
            out_ << "{\"name\":" << JsonString(name) << ",\"games\":" << count << ",\"trends\":[";
            for (std::size_t i = 0; i < points.size(); ++i)
                out_ << (i ? "," : "") << "{\"game\":" << points[i].game
                     << ",\"kills\":" << points[i].kills << ",\"deaths\":" << points[i].deaths
                     << "}";
            out_ << "]}\n";
            return;
        }
        std::vector<std::vector<std::string>> rows{{"Game", "Kills", "Deaths"}};
        for (const TrendPoint& point : points)
            rows.push_back({std::to_string(point.game), std::to_string(point.kills),
                            std::to_string(point.deaths)});
        if (format == Format::Csv) {
            PrintCsv(out_, rows);
            return;
        }
        out_ << "Kills and deaths of " << name << " in " << points.size() << " of " << count
             << (count == 1 ? " stored game" : " stored games") << "\n\n";
        PrintTable(out_, rows);
    }

    fs::path dataFolder_;
    GameStore store_;
    SettingsFile settings_;
    std::ostream& out_;
};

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
    using Run = std::optional<Failed> (Commands::*)(const Arguments&);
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
    std::optional<Failed> failed;
    if (entry == Table.end()) {
        const bool option = command.size() > 1 && command[0] == '-';
        failed =
            Failed{ExitUsage, (option ? "unknown option '" : "unknown command '") + command + "'"};
    } else {
        std::string error;
        auto arguments = SplitArguments(args, entry->takesFormat, error);
        if (!arguments) {
            failed = Failed{ExitUsage, command + ": " + error};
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

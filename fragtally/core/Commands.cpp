// SPDX-License-Identifier: GPL-3.0-or-later
#include "fragtally/core/Commands.h"

#include "fragtally/core/Export.h"
#include "fragtally/core/ParseLogCommand.h"
#include "fragtally/core/Repair.h"
#include "fragtally/core/Site.h"
#include "platform/AtomicFile.h"
#include "platform/Paths.h"

#include <algorithm>

namespace fs = std::filesystem;

namespace fragtally {

namespace {

// Accepts digits only, so a sign or a space gives nullopt. Zero passes, and the callers refuse it
// themselves with their own message.
std::optional<std::int32_t> GameNumber(const std::string& text) {
    if (text.empty() || text.size() > 10 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    // At most ten digits get this far, which long long holds, so stoll cannot throw. 2147483648
    // also has ten digits and is stopped by the next test.
    long long n = std::stoll(text);
    if (n > INT32_MAX) return std::nullopt;
    return static_cast<std::int32_t>(n);
}

// Only 1 takes the singular: "0 games", "1 game", "2 games".
std::string GamesText(std::int32_t n) {
    return std::to_string(n) + (n == 1 ? " game" : " games");
}

} // namespace

// out_ stands for the caller's stream, which must outlive this object. The same lockPatience goes
// to the store and is kept for RunReport, which hands it to WriteSite.
Commands::Commands(const fs::path& dataFolder, std::chrono::milliseconds lockPatience,
                   std::ostream& out, bool byPlainName)
    : dataFolder_(dataFolder), lockPatience_(lockPatience), store_(dataFolder, lockPatience),
      settings_(dataFolder), out_(out), byPlainName_(byPlainName) {}

// Has to run before the store works with players' names, so RunParse, RunTotals, RunTrends and
// RunReport call it early. On failure the store keeps the rule it had and the command ends with
// ExitDamaged.
std::optional<CommandFailed> Commands::ReadNameRule() {
    platform::Result<NameRule> rule = NameRule::Read(dataFolder_, byPlainName_);
    if (!rule) return CommandFailed{ExitDamaged, rule.error()};
    store_.SetNameRule(std::move(*rule));
    return std::nullopt;
}

// The log a word of the command line names: a file, or the console log of a folder.
std::string LogNamed(const std::string& word) {
    // Only a path found to be a folder is replaced by LogPath's answer. A path that cannot be
    // looked up is returned unchanged, so the later message names what the user typed.
    platform::Io<platform::FileStamp> found = platform::StampOf(platform::PathFromText(word));
    return found && found.value.folder ? LogPath(word) : word;
}

// What one log's pass did, for people.
void PrintPass(std::ostream& out, const ParseResult& result) {
    out << "Stored " << GamesText(result.gamesStored);
    // The byte position and the games passed over are told for a server's log only; any other log
    // ends with the name it was archived under.
    if (!result.server) {
        out << "\nLog archived as " << result.archivedAs << '\n';
        return;
    }
    if (result.gamesKnown > 0)
        out << " (passed over " << GamesText(result.gamesKnown) << " stored before)";
    // With readTo 900 and size 1000 the line ends in "the rest, a game under way, is read next
    // time"; with both at 1000 it ends in "its end".
    out << "\nLog read to byte " << result.readTo << " of " << result.size;
    out << (result.readTo < result.size ? ": the rest, a game under way, is read next time\n"
                                        : ", its end\n");
}

// Settings and the name rule are read once, before any log, so a failure in either stops the
// command with nothing parsed. All logs then share one store and one LogBook.
std::optional<CommandFailed> Commands::RunParse(const CommandArguments& a) {
    auto record = Settings();
    if (!record) return FileError(record.error());
    if (auto wrong = ReadNameRule()) return wrong;
    std::vector<std::string> logs;
    for (const std::string& word : a.words)
        logs.push_back(LogNamed(word));
    // The configured folder counts only when no word was given; it is not added to the logs named.
    if (logs.empty()) logs.push_back(LogPath(record->LogDirectory));
    // With one log the output has no heading and the message leaves out the path; with more, both
    // name the log they belong to.
    const bool several = logs.size() > 1;

    // Every log is read in turn, whatever became of the one before; the first failure gives the
    // exit status, and every failure is told.
    LogBook book(dataFolder_);
    std::optional<CommandFailed> failed;
    bool missing = false;
    // The status of the first failure stays. If the first log is missing and the second fails to
    // be written, the exit status is ExitNoLog and the message holds both lines, the second with
    // the prefix RunCommandLine gives only to the first.
    auto fail = [&](int status, const std::string& message) {
        if (!failed) {
            failed = CommandFailed{status, message};
        } else {
            failed->message += "\nfragtally: " + message;
        }
    };
    for (const std::string& log : logs) {
        if (several) out_ << log << ":\n";
        const ParseResult result = ParseLogFileCommand(store_, book, log, record->PlayerName);
        switch (result.outcome) {
        case ParseOutcome::Read:
            PrintPass(out_, result);
            // Inside the switch, continue goes on to the next log.
            continue;
        case ParseOutcome::NoLogFile:
            fail(ExitNoLog, several ? "No log file at " + log : "No log file");
            missing = true;
            continue;
        // Busy and Damaged end the loop at once: the remaining logs are not tried, and the
        // failures gathered so far are returned with this one.
        case ParseOutcome::Busy:
            fail(ExitBusy, result.message);
            return failed;
        case ParseOutcome::Damaged:
            // The text comes from Damaged() instead of result.message, so that it carries the
            // advice to run the repair.
            fail(ExitDamaged, Damaged().message);
            return failed;
        case ParseOutcome::Failed:
        case ParseOutcome::TotalsFailed:
            fail(ExitFileError, result.message);
            continue;
        }
    }
    // Added once at the end, however many logs were missing. missing is set only after fail(), so
    // failed holds a value here.
    if (missing) failed->message += "\n" + std::string(NoLogFileHint);
    return failed;
}

std::optional<CommandFailed> Commands::RunGames(const CommandArguments& a) {
    if (!a.words.empty()) return Usage("games takes no argument");
    // The number is printed only if counting succeeded; otherwise second carries the failure and
    // `out_` stays untouched.
    auto count = Count();
    if (!count.second) out_ << count.first << '\n';
    return count.second;
}

std::optional<CommandFailed> Commands::RunGame(const CommandArguments& a) {
    // The word is checked before the store is read, so a malformed number is a usage error even in
    // a damaged folder.
    if (a.words.size() != 1) return Usage("game needs one game number");
    auto n = GameNumber(a.words[0]);
    if (!n) return Usage("'" + a.words[0] + "' is not a game number");
    auto [count, failed] = Count();
    if (failed) return failed;
    // Games are numbered from 1 to count. With 5 stored, 0 and 6 are both refused and 5 is the
    // last accepted.
    if (*n < 1 || *n > count)
        return Usage("there is no game " + a.words[0] + " (" + std::to_string(count) +
                     (count == 1 ? " game is" : " games are") + " stored)");
    // Three things can go wrong, told apart in this order: the load itself failed, the store found
    // damage, or the load succeeded but gave no game. The double dereference further down relies
    // on all three checks.
    auto game = store_.LoadGame(*n);
    if (!game) return FileError(game.error());
    if (store_.Damage()) return Damaged();
    if (!*game) return CommandFailed{ExitDamaged, "game " + a.words[0] + " is not whole"};
    MakePrinter(a.format, out_)->PrintGame(*n, count, **game);
    return std::nullopt;
}

std::optional<CommandFailed> Commands::RunTotals(const CommandArguments& a) {
    if (a.words.size() > 1) return Usage("totals takes at most one name");
    auto record = Settings();
    if (!record) return FileError(record.error());
    if (auto wrong = ReadNameRule()) return wrong;
    const std::string name = a.words.empty() ? record->PlayerName : a.words[0];
    auto [count, failed] = Count();
    if (failed) return failed;
    // Only the configured player's figures belong in totals.dat, which the window shows.
    const bool configured = CutName(name) == CutName(record->PlayerName);
    // Declared outside the if so that it lasts until the totals are written. Left as it is when
    // another player's totals are asked for.
    FolderHold hold;
    if (configured) {
        hold = store_.Hold();
        if (auto refused = Refused(hold)) return refused;
    }
    // Summed after the hold is taken, so for the configured player the sum and the writing of
    // totals.dat fall under the same hold.
    auto totals = store_.SumTotals(name);
    if (auto damaged = Check(totals)) return damaged;
    if (configured) {
        // Written before printing: if totals.dat cannot be written, the command fails without
        // showing the totals.
        if (auto written = store_.WriteTotals(*totals, name); !written)
            return FileError(written.error());
    }
    MakePrinter(a.format, out_)->PrintTotals(name, count, *totals);
    return std::nullopt;
}

// Follows RunTotals in its order of checks but writes no file, so it takes no hold.
std::optional<CommandFailed> Commands::RunTrends(const CommandArguments& a) {
    if (a.words.size() > 1) return Usage("trends takes at most one name");
    auto record = Settings();
    if (!record) return FileError(record.error());
    if (auto wrong = ReadNameRule()) return wrong;
    const std::string name = a.words.empty() ? record->PlayerName : a.words[0];
    auto [count, failed] = Count();
    if (failed) return failed;
    auto points = store_.Trends(name);
    if (auto damaged = Check(points)) return damaged;
    MakePrinter(a.format, out_)->PrintTrends(name, count, *points);
    return std::nullopt;
}

std::optional<CommandFailed> Commands::RunRepair(const CommandArguments& a) {
    if (!a.words.empty()) return Usage("repair takes no argument");
    // A damaged journal is what a repair is for: it goes on with the folder held.
    FolderHold hold = store_.Hold();
    // Only the Damaged outcome is let through; a busy folder or another failure to hold it still
    // ends the command.
    if (hold.outcome != FolderHold::Outcome::Damaged) {
        if (auto failed = Refused(hold)) return failed;
    }
    auto repaired = RepairGames(store_);
    if (!repaired) return FileError(repaired.error());
    // An empty list means nothing had to be set aside, which counts as success with status ExitOk.
    if (repaired->kept.empty()) {
        out_ << store_.GamesPath().string() << " is not damaged\n";
        return std::nullopt;
    }
    for (const std::string& kept : repaired->kept)
        out_ << "Kept the damaged file as " << kept << '\n';
    out_ << store_.GamesPath().string() << " holds its " << repaired->games
         << (repaired->games == 1 ? " whole game" : " whole games") << '\n';
    return std::nullopt;
}

// Settings are not read here, since the site covers all players and needs no configured name.
std::optional<CommandFailed> Commands::RunReport(const CommandArguments& a) {
    if (a.words.size() != 1) return Usage("report needs one folder to write the site into");
    if (auto wrong = ReadNameRule()) return wrong;
    const auto title = a.options.find("title");
    SiteReport site =
        WriteSite(store_, platform::PathFromText(a.words[0]),
                  title == a.options.end() ? DefaultSiteTitle : title->second, {}, lockPatience_);
    switch (site.outcome) {
    case SiteReport::Outcome::Written:
        break;
    case SiteReport::Outcome::Busy:
        return CommandFailed{ExitBusy, site.message};
    case SiteReport::Outcome::Damaged:
        return Damaged();
    // Both end in ExitFileError; only the message tells them apart.
    case SiteReport::Outcome::Refused:
    case SiteReport::Outcome::Failed:
        return FileError(site.message);
    }
    // The beginning shared by both messages, for example "The site of 1 game and 2 players in" and
    // the path.
    const std::string what =
        "The site of " + GamesText(site.games) + " and " + std::to_string(site.players) +
        (site.players == 1 ? " player in " : " players in ") + site.path.string();
    if (site.upToDate)
        out_ << what << " is up to date\n";
    else
        out_ << what << " is written: " << site.written << " pages anew, " << site.kept
             << " as they were\n";
    return std::nullopt;
}

std::optional<CommandFailed> Commands::RunExport(const CommandArguments& a) {
    if (!a.words.empty()) return Usage("export takes options only");
    // Null means the option was not given, which differs from an empty value. The pointer leads
    // into `a.options`, so it is good as long as `a` is.
    auto option = [&](const std::string& name) -> const std::string* {
        const auto found = a.options.find(name);
        return found == a.options.end() ? nullptr : &found->second;
    };
    const std::string* format = option("format");
    // Without --format the export is ndjson, since csv is true only when asked for by name.
    const bool csv = format && *format == "csv";
    if (format && !csv && *format != "ndjson")
        return Usage("unknown format '" + *format + "': use ndjson or csv");
    // Without options the range is every game. An open end stays at INT32_MAX and is not cut to
    // the count here.
    std::int32_t first = 1, last = INT32_MAX;
    // The same check serves both ends, writing through the pointer in each pair. --from 0 is
    // refused although GameNumber accepts it, because games start at 1.
    for (auto [name, number] : {std::pair{"from", &first}, std::pair{"to", &last}}) {
        const std::string* text = option(name);
        if (!text) continue;
        std::optional<std::int32_t> n = GameNumber(*text);
        if (!n || *n < 1)
            return Usage("--" + std::string(name) + ": '" + *text + "' is not a game number");
        *number = *n;
    }
    if (first > last)
        return Usage("--from " + std::to_string(first) + " is after --to " + std::to_string(last));
    // Counting comes before a file or a byte of output is made, so a store that cannot be counted
    // fails first. The count itself is not used.
    if (auto [count, failed] = Count(); failed) return failed;

    // Each file is written whole or not at all; standard output goes as it comes.
    const std::string* output = option("output");
    // The function returned keeps a reference to the file but its own copy of the path, so the
    // file must outlive the export it is passed to.
    auto intoFile = [](platform::ReplacementFile& file, const std::string& path) {
        return [&file, path](std::string_view bytes) -> platform::Status {
            if (std::error_code error = file.Append(bytes))
                return platform::CannotCreate(path, error);
            return {};
        };
    };
    auto commit = [](platform::ReplacementFile& file, const std::string& path) -> platform::Status {
        if (std::error_code error = file.Commit()) return platform::CannotCreate(path, error);
        return {};
    };
    platform::Status status;
    if (csv) {
        // The endings are added to the whole value: --output june gives june-players.csv and
        // june-pairs.csv.
        const std::string stem = output ? *output : "games";
        const std::string players = stem + "-players.csv", pairs = stem + "-pairs.csv";
        platform::ReplacementFile playersFile(platform::PathFromText(players)),
            pairsFile(platform::PathFromText(pairs));
        status = ExportCsv(store_, first, last, intoFile(playersFile, players),
                           intoFile(pairsFile, pairs));
        // Damage is asked for besides status because an export can end without an error while the
        // store has met damage; in that case nothing is committed. Each step repeats the test, so
        // a failed commit also stops what follows.
        if (status && !store_.Damage()) status = commit(playersFile, players);
        if (status && !store_.Damage()) status = commit(pairsFile, pairs);
        if (status && !store_.Damage()) out_ << "Wrote " << players << " and " << pairs << '\n';
    } else if (output) {
        platform::ReplacementFile file(platform::PathFromText(*output));
        status = ExportNdjson(store_, first, last, intoFile(file, *output));
        if (status && !store_.Damage()) status = commit(file, *output);
    } else {
        // There is no commit for a stream: games sent before a failure or damage stay written, and
        // the exit status alone tells that the output is not complete.
        status = ExportNdjson(store_, first, last, [&](std::string_view bytes) -> platform::Status {
            if (!out_.write(bytes.data(), static_cast<std::streamsize>(bytes.size())))
                return platform::Failure{"Cannot write to the standard output"};
            return {};
        });
    }
    // A writing error is told before damage if both occurred.
    if (!status) return FileError(status.error());
    if (store_.Damage()) return Damaged();
    return std::nullopt;
}

std::optional<CommandFailed> Commands::RunSources(const CommandArguments& a) {
    if (!a.words.empty()) return Usage("sources takes no argument");
    auto sources = ReadLogSources(dataFolder_);
    if (!sources) {
        // A file that is there to read but says nothing whole is damaged.
        const bool readable =
            static_cast<bool>(platform::ReadWholeFile(dataFolder_ / SourcesFile, 1 << 30));
        return CommandFailed{readable ? ExitDamaged : ExitFileError, sources.error()};
    }
    std::vector<ListedSource> listed;
    // The path is used for the lookup before the source is moved into the list; the other order
    // would read a moved-from string.
    for (LogSource& source : *sources) {
        platform::Io<platform::FileStamp> now =
            platform::StampOf(platform::PathFromText(source.path));
        // The present size is left out when the log can no longer be looked up or its path is now
        // a folder.
        listed.push_back({std::move(source), now && !now.value.folder
                                                 ? std::optional<std::uint64_t>(now.value.size)
                                                 : std::nullopt});
    }
    MakePrinter(a.format, out_)->PrintSources(listed);
    return std::nullopt;
}

// Turns a hold into the command's failure, or nullopt if the folder is held. Busy and Damaged are
// tested before the general case, which would give them ExitFileError.
std::optional<CommandFailed> Commands::Refused(const FolderHold& hold) const {
    if (hold.outcome == FolderHold::Outcome::Busy) return CommandFailed{ExitBusy, hold.message};
    if (hold.outcome == FolderHold::Outcome::Damaged) return Damaged();
    if (!hold) return FileError(hold.message);
    return std::nullopt;
}

platform::Result<SetupRecord> Commands::Settings() const {
    // The command line never writes fragtally.ini: the window's first start still asks.
    return settings_.Peek(fs::absolute(dataFolder_).string());
}

// Call only when store_.Damage() holds a value, as it is dereferenced unchecked. The advice
// depends on whether the journal is what is damaged.
CommandFailed Commands::Damaged() const {
    return {ExitDamaged,
            *store_.Damage() + (store_.JournalDamaged()
                                    ? " ('fragtally repair' keeps it aside and goes on with "
                                      "games.dat as its count says)"
                                    : " ('fragtally repair' keeps it and goes on with its whole "
                                      "games)")};
}

// The 0 beside a failure is only a filler, so callers must look at second before they use the
// number.
std::pair<std::int32_t, std::optional<CommandFailed>> Commands::Count() {
    auto count = store_.CountGames();
    if (auto failed = Check(count)) return {0, failed};
    return {*count, std::nullopt};
}

} // namespace fragtally

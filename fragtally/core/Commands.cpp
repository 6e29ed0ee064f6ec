// SPDX-License-Identifier: GPL-3.0-or-later
#include "fragtally/core/Commands.h"

#include "fragtally/core/ParseLogCommand.h"
#include "fragtally/core/Repair.h"

#include <algorithm>

namespace fs = std::filesystem;

namespace fragtally {

namespace {

std::optional<std::int32_t> GameNumber(const std::string& text) {
    if (text.empty() || text.size() > 10 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    long long n = std::stoll(text);
    if (n > INT32_MAX) return std::nullopt;
    return static_cast<std::int32_t>(n);
}

std::string GamesText(std::int32_t n) {
    return std::to_string(n) + (n == 1 ? " game" : " games");
}

} // namespace

Commands::Commands(const fs::path& dataFolder, std::chrono::milliseconds lockPatience,
                   std::ostream& out)
    : dataFolder_(dataFolder), store_(dataFolder, lockPatience), settings_(dataFolder), out_(out) {}

std::optional<CommandFailed> Commands::RunParse(const CommandArguments& a) {
    if (a.words.size() > 1) return Usage("parse takes at most one log folder");
    auto record = Settings();
    if (!record) return FileError(record.error());
    const std::string folder = a.words.empty() ? record->LogDirectory : a.words[0];
    ParseResult result = ParseLogCommand(store_, folder, record->PlayerName);
    switch (result.outcome) {
    case ParseOutcome::Read:
        break;
    case ParseOutcome::NoLogFile:
        return CommandFailed{ExitNoLog, "No log file\n" + std::string(NoLogFileHint)};
    case ParseOutcome::Busy:
        return CommandFailed{ExitBusy, result.message};
    case ParseOutcome::Damaged:
        return Damaged();
    case ParseOutcome::Failed:
    case ParseOutcome::TotalsFailed:
        return FileError(result.message);
    }
    out_ << "Stored " << GamesText(result.gamesStored) << '\n'
         << "Log archived as " << result.archivedAs << '\n';
    return std::nullopt;
}

std::optional<CommandFailed> Commands::RunGames(const CommandArguments& a) {
    if (!a.words.empty()) return Usage("games takes no argument");
    auto count = Count();
    if (!count.second) out_ << count.first << '\n';
    return count.second;
}

std::optional<CommandFailed> Commands::RunGame(const CommandArguments& a) {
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
    if (!*game) return CommandFailed{ExitDamaged, "game " + a.words[0] + " is not whole"};
    MakePrinter(a.format, out_)->PrintGame(*n, count, **game);
    return std::nullopt;
}

std::optional<CommandFailed> Commands::RunTotals(const CommandArguments& a) {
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
        if (auto written = store_.WriteTotals(*totals, name); !written)
            return FileError(written.error());
    }
    MakePrinter(a.format, out_)->PrintTotals(name, count, *totals);
    return std::nullopt;
}

std::optional<CommandFailed> Commands::RunTrends(const CommandArguments& a) {
    if (a.words.size() > 1) return Usage("trends takes at most one name");
    auto record = Settings();
    if (!record) return FileError(record.error());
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
    if (hold.outcome != FolderHold::Outcome::Damaged) {
        if (auto failed = Refused(hold)) return failed;
    }
    auto repaired = RepairGames(store_);
    if (!repaired) return FileError(repaired.error());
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

CommandFailed Commands::Damaged() const {
    return {ExitDamaged,
            *store_.Damage() + (store_.JournalDamaged()
                                    ? " ('fragtally repair' keeps it aside and goes on with "
                                      "games.dat as its count says)"
                                    : " ('fragtally repair' keeps it and goes on with its whole "
                                      "games)")};
}

std::pair<std::int32_t, std::optional<CommandFailed>> Commands::Count() {
    auto count = store_.CountGames();
    if (auto failed = Check(count)) return {0, failed};
    return {*count, std::nullopt};
}

} // namespace fragtally

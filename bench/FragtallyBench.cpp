// SPDX-License-Identifier: GPL-3.0-or-later
// Speed and memory of fragtally: `fragtally parse` end to end against `wc -l` on the same log, on
// 1, 2, 4, 8 and all cores, for a log of long games, one of many short games and a server's
// games.log; then the data files. Sizes: FRAGTALLY_BENCH_MB (each log, default 200),
// FRAGTALLY_BENCH_BIG_MB (the log of the memory check, default 1024), FRAGTALLY_BENCH_GAMES (the
// stored games, default 100000), FRAGTALLY_BENCH_ROUNDS (pairs of runs per comparison, default 7).

#include "LogGenerator.h"
#include "Measure.h"
#include "fragtally/core/Classify.h"
#include "fragtally/core/GameStore.h"
#include "fragtally/core/Parse.h"
#include "fragtally/core/ServerLines.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <string>
#include <string_view>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

using bench::EnvNumber;
using bench::LoadAverage;
using bench::Median;
using bench::Run;

// A log folder and a data folder; Reset puts the log back and empties the data folder. A
// console log takes its numbered name in a pass, a server's log stays where it is.
struct Pass {
    fs::path logs, data;
    bool server = false;

    // Must run before every parse that is measured or compared: a parse renames the console log
    // and fills the data folder, and the next one has to find the log under its first name and no
    // stored games.
    void Reset() const {
        // The folder may hold the log and nothing else, since each other entry is renamed onto
        // Log() and a second file would replace the first. For a server the log already has that
        // name, so nothing moves.
        for (const auto& entry : fs::directory_iterator(logs))
            if (entry.path() != Log()) fs::rename(entry.path(), Log());
        fs::remove_all(data);
        fs::create_directories(data);
    }
    fs::path Log() const { return logs / (server ? "games.log" : "qconsole.log"); }
    // Where the log lies after a parse. For a console log this file exists only between a parse
    // and the next Reset.
    fs::path Read() const { return server ? Log() : logs / "qconsole000.log"; }
};

// Puts taskset in front, which limits itself to the listed cores and then becomes the program; the
// limit is inherited, so it holds for all threads of the program.
std::vector<std::string> Pinned(const std::string& cores, std::vector<std::string> command) {
    command.insert(command.begin(), {"taskset", "-c", cores});
    return command;
}

// `fragtally parse` and `wc -l` on the same log, taken in turn, `rounds` times each.
void Compare(const char* what, const Pass& pass, const std::string& cores, unsigned coreCount,
             int rounds) {
    std::vector<double> parse, wc, ratios;
    for (int round = 0; round < rounds; ++round) {
        // Each round starts from an empty data folder, so each parse does the whole work again and
        // does not add to the games of the round before.
        pass.Reset();
        // The parse has to go first: wc is given Read(), and for a console log that name appears
        // only when the parse has renamed the file.
        const double a =
            Run(Pinned(cores, {FRAGTALLY_PROGRAM, "parse", pass.Log().string()}), pass.data)
                .seconds;
        const double b = Run(Pinned(cores, {"wc", "-l", pass.Read().string()}), pass.data).seconds;
        parse.push_back(a);
        wc.push_back(b);
        // Kept per round, so that both halves of a ratio ran close together under much the same
        // load. The median of the ratios need not be the ratio of the medians: 200/100, 300/200
        // and 900/300 ms give ratios 2, 1.5 and 3 with median 2, while the medians 300 and 200
        // give 1.5.
        ratios.push_back(a / b);
    }
    std::printf("  %-12s %3u cores  parse %8.1f ms  wc -l %7.1f ms  ratio %5.2f (min %5.2f, max "
                "%5.2f)\n",
                what, coreCount, Median(parse) * 1e3, Median(wc) * 1e3, Median(ratios),
                *std::min_element(ratios.begin(), ratios.end()),
                *std::max_element(ratios.begin(), ratios.end()));
    // Shows each row as soon as it is measured, also when the output goes to a pipe or a file and
    // would otherwise wait in the buffer.
    std::fflush(stdout);
}

// Appends `games` small games made by arithmetic alone, so every run stores the same ones. The
// players of a game are Player0 upwards, and with at least two of them "^1Player1" is in every
// game; the RebuildTotals and Trends benchmarks in main ask for that name.
void BuildGames(const fs::path& folder, int games) {
    fs::create_directories(folder);
    fragtally::GameStore store(folder);
    for (int g = 0; g < games; ++g) {
        // A new index for each game, so no count runs over into the next one.
        fragtally::PlayerIndex index;
        // From 2 to 16 players, going round every 15 games.
        const int players = 2 + g % 15;
        for (int k = 0; k < 40; ++k) {
            // For g = 16 there are 3 players, and k = 5 gives a = 2 and b = (35 + 16) % 3 = 0, so
            // Player2 kills Player0 with message 5. Both can be the same player: g = 0 and k = 1
            // give a = 1 and b = 1.
            const int a = k % players, b = (k * 7 + g) % players;
            std::string killer = "^" + std::to_string(a % 8) + "Player" + std::to_string(a);
            std::string victim = "^" + std::to_string(b % 8) + "Player" + std::to_string(b);
            fragtally::CountKill(index, k % 14, killer, victim);
        }
        // Comes after the last kill of the game and before AppendGame, which takes the number it
        // returns.
        int n = fragtally::CompleteVictims(index);
        if (!store.AppendGame(index, n)) {
            std::cerr << "cannot build games.dat\n";
            std::exit(1);
        }
    }
}

// games.dat as a plain pass stores it: the log read line by line, each line classified and counted
// with the free functions, every game stored as it ends. The pass must write the same bytes.
void PlainPass(const fs::path& log, const fs::path& data) {
    fs::create_directories(data);
    fragtally::GameStore store(data);
    fragtally::PlayerIndex index;
    // Stores the counted game and empties the index for the next. A failure ends the benchmark,
    // for a missing game would make the comparison with the real pass meaningless.
    auto end = [&] {
        if (int players = fragtally::CompleteVictims(index); !store.AppendGame(index, players)) {
            std::cerr << "cannot store a plain game\n";
            std::exit(1);
        }
        fragtally::FreeIndex(index);
    };
    std::ifstream in(log, std::ios::binary);
    std::string line;
    bool started = false;
    while (std::getline(in, line)) {
        // The file is opened in binary mode, so a line ending in "\r\n" still carries its '\r'
        // here.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const bool start = line.find("finished R_Init") != std::string::npos;
        if (!started) {
            started = start;
        } else if (line.find("^7") != std::string::npos) {
            // Only lines with "^7" are classified, and of these only the two kinds below change
            // the index; chat, for one, carries the code too and must count for nothing.
            fragtally::LineClass c = fragtally::ClassifyLine(line);
            if (c.kind == fragtally::LineKind::KillOrCapture)
                fragtally::CountKill(index, c.index, c.first, c.second);
            if (c.kind == fragtally::LineKind::SelfKill)
                fragtally::CountSuicide(index, c.index, c.first);
        } else if (start) {
            end();
        }
    }
    // No marker follows the last game, so it is stored here. A log without any marker stores
    // nothing.
    if (started) end();
}

// games.dat as a plain pass over a server's log stores it: its lines read one by one, the players
// followed by their client numbers, every kill counted with the free functions by what
// ObituaryOf says of it, every game stored as it ends (the generated games are all different).
void PlainServerPass(const fs::path& log, const fs::path& data) {
    fs::create_directories(data);
    fragtally::GameStore store(data);
    fragtally::PlayerIndex index;
    std::map<int, std::string> names;
    bool playing = false;
    // Does nothing unless a game is open, so a ShutdownGame followed by the InitGame of the next
    // game stores the game once, not twice.
    auto end = [&] {
        if (!playing) return;
        playing = false;
        if (int players = fragtally::CompleteVictims(index); !store.AppendGame(index, players)) {
            std::cerr << "cannot store a plain game\n";
            std::exit(1);
        }
        fragtally::FreeIndex(index);
    };
    // The name from the client's last userinfo in this game, or the one spelled in the line itself
    // when no userinfo has been seen.
    auto name = [&](int client, std::string_view spelled) {
        auto found = names.find(client);
        return found == names.end() ? std::string(spelled) : found->second;
    };
    std::ifstream in(log, std::ios::binary);
    for (std::string text; std::getline(in, text);) {
        const fragtally::ServerLine line = fragtally::ReadServerLine(text);
        using Kind = fragtally::ServerLineKind;
        // InitGame ends a game too, so one that was broken off without its ShutdownGame is stored
        // when the next begins. The end of the log stores nothing: a game counts only once one of
        // these two lines has closed it.
        if (line.kind == Kind::InitGame || line.kind == Kind::ShutdownGame) end();
        if (line.kind == Kind::InitGame) {
            playing = true;
            // Client numbers are given out anew in each game, so a name from the last game must
            // not stick to one.
            names.clear();
        }
        if (!playing) continue;
        if (line.kind == Kind::Userinfo)
            names[line.client] = std::string(fragtally::InfoValue(line.info, "n"));
        // A flag event that counts goes in as a kill with the capturer as both killer and victim.
        // The others come back with the kind None and leave the index alone.
        if (line.kind == Kind::Flag) {
            const fragtally::Obituary capture = fragtally::ObituaryOfFlag(line.team, line.event);
            const std::string capturer = name(line.client, fragtally::NameOfFlag(line.names));
            if (capture.kind != fragtally::LineKind::None)
                fragtally::CountKill(index, capture.index, capturer, capturer);
        }
        if (line.kind != Kind::Kill) continue;
        const fragtally::Obituary death =
            fragtally::ObituaryOf(line.means, line.client, line.victim);
        // The names as the line spells them, used only where the client number has no userinfo
        // name.
        const auto [killer, victim] = fragtally::NamesOfKill(line.names);
        // Counted for the victim, not the killer, because the killer's side of such a line can be
        // the world, as in "Kill: 1022 3 7: <world> killed ...".
        if (death.kind == fragtally::LineKind::SelfKill)
            fragtally::CountSuicide(index, death.index, name(line.victim, victim));
        if (death.kind == fragtally::LineKind::KillOrCapture)
            fragtally::CountKill(index, death.index, name(line.client, killer),
                                 name(line.victim, victim));
    }
}

// The pass's games.dat against the plain pass's, byte for byte.
bool SameAsPlainPass(const Pass& pass, const fs::path& scratch) {
    const fs::path plain = scratch / "plain";
    // All three passes share this folder and a store appends to what it finds, so the games of the
    // pass before have to go first.
    fs::remove_all(plain);
    // The plain pass reads the log under its first name and so must come between this Reset and
    // the parse, which moves a console log away.
    pass.Reset();
    if (pass.server) {
        PlainServerPass(pass.Log(), plain);
    } else {
        PlainPass(pass.Log(), plain); // reads the log where it is
    }
    // Runs in the data folder, so games.dat lands there. It is left in place afterwards: main
    // counts the games in it.
    Run({FRAGTALLY_PROGRAM, "parse", pass.Log().string()}, pass.data);
    // cmp ends with 0 only when the files are equal; a difference and a missing file both give
    // another status and so count as not the same.
    return std::system(("cmp -s '" + (pass.data / "games.dat").string() + "' '" +
                        (plain / "games.dat").string() + "'")
                           .c_str()) == 0;
}

std::map<std::string, std::vector<double>> timings; // seconds, by measurement

// Gives the time to the library and keeps it for the medians at the end of main. Where no number
// of iterations is set, the library runs a benchmark several times to find one, and the times of
// those trial runs are kept here as well.
void Record(benchmark::State& state, const std::string& name, double seconds) {
    state.SetIterationTime(seconds);
    timings[name].push_back(seconds);
}

double Seconds(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

} // namespace

int main(int argc, char** argv) {
    const std::uint64_t logMB = EnvNumber("FRAGTALLY_BENCH_MB", 200);
    const std::uint64_t bigMB = EnvNumber("FRAGTALLY_BENCH_BIG_MB", 1024);
    const int games = static_cast<int>(EnvNumber("FRAGTALLY_BENCH_GAMES", 100000));
    const int rounds = static_cast<int>(EnvNumber("FRAGTALLY_BENCH_ROUNDS", 7));

    // An array and not a pointer to a literal, because mkdtemp writes the folder's real name over
    // the X's.
    char pattern[] = "/tmp/fragtally-bench-XXXXXX";
    if (!::mkdtemp(pattern)) return 1;
    const fs::path root = pattern;
    const Pass longGames{root / "long", root / "long-data"};
    const Pass shortGames{root / "short", root / "short-data"};
    const Pass serverGames{root / "server", root / "server-data", true};
    const fs::path stored = root / "stored";
    std::cout << "Load average at the start: " << LoadAverage() << "\n";
    std::cout << "Generating three " << logMB << " MB logs and " << games << " stored games in "
              << root << "...\n";
    for (const Pass* pass : {&longGames, &shortGames, &serverGames})
        fs::create_directories(pass->logs);
    bench::GenerateLog(longGames.Log(), logMB << 20);
    // The same size made of games of 10 to 30 events, so this log holds many more games, each with
    // its own start and store.
    bench::GenerateLog(shortGames.Log(), logMB << 20, 3, {10, 30});
    bench::GenerateServerLog(serverGames.Log(), logMB << 20);
    BuildGames(stored, games);

    // Checked before anything is timed: a parse that stores other games than the plain pass ends
    // the benchmark with status 1, and no speed is printed for it.
    for (const Pass* pass : {&longGames, &shortGames, &serverGames}) {
        const bool same = SameAsPlainPass(*pass, root);
        fragtally::GameStore store(pass->data);
        std::cout << pass->logs.filename().string() << " games: " << store.CountGames().value()
                  << " games; games.dat of the pass " << (same ? "equals" : "DIFFERS FROM")
                  << " that of a plain line-by-line pass\n";
        if (!same) {
            fs::remove_all(root);
            return 1;
        }
    }

    std::cout << "\nfragtally parse and wc -l taken in turn, " << rounds
              << " times each; medians, and the median of the rounds' ratios:\n";
    const unsigned all = std::thread::hardware_concurrency();
    // Counts above the machine's own are left out: 6 cores give 1, 2, 4 and 6.
    for (unsigned cores : {1u, 2u, 4u, 8u, all}) {
        if (cores > all) continue;
        // The core list for taskset, counted from 0: "0" for one core, "0-3" for four.
        const std::string set = cores == 1 ? "0" : "0-" + std::to_string(cores - 1);
        Compare("long games", longGames, set, cores, rounds);
        Compare("short games", shortGames, set, cores, rounds);
        Compare("server log", serverGames, set, cores, rounds);
    }

    benchmark::Initialize(&argc, argv);
    // The lambdas hold `stored`, `games` and `browsing` by reference and run only in
    // RunSpecifiedBenchmarks below, so these must live until then.
    benchmark::RegisterBenchmark("LoadGame newest, new store",
                                 [&](benchmark::State& state) {
                                     for (auto _ : state) {
                                         // The clock starts before the store is opened, so all
                                         // that a new store does for its first game is in the
                                         // time.
                                         auto start = Clock::now();
                                         fragtally::GameStore store(stored);
                                         auto game = store.LoadGame(games);
                                         benchmark::DoNotOptimize(game);
                                         Record(state, "load cold", Seconds(start));
                                     }
                                 })
        ->UseManualTime()
        ->Iterations(20)
        ->Unit(benchmark::kMillisecond);
    // One store stays open for the browsing and Trends benchmarks. It is asked for its count here
    // so that its first use falls outside their times.
    fragtally::GameStore browsing(stored);
    (void)browsing.CountGames();
    benchmark::RegisterBenchmark("LoadGame browsing back, store in use",
                                 [&](benchmark::State& state) {
                                     std::int32_t n = games;
                                     for (auto _ : state) {
                                         auto start = Clock::now();
                                         auto game = browsing.LoadGame(n);
                                         benchmark::DoNotOptimize(game);
                                         Record(state, "browse", Seconds(start));
                                         // Walks back from the newest game to game 1 and then
                                         // starts again at the newest, so there may be more
                                         // iterations than games.
                                         n = n > 1 ? n - 1 : games;
                                     }
                                 })
        ->UseManualTime()
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("RebuildTotals, new store",
                                 [&](benchmark::State& state) {
                                     for (auto _ : state) {
                                         auto start = Clock::now();
                                         fragtally::GameStore store(stored);
                                         if (!store.RebuildTotals("^1Player1"))
                                             state.SkipWithError("RebuildTotals failed");
                                         Record(state, "rebuild", Seconds(start));
                                     }
                                 })
        ->UseManualTime()
        ->Iterations(5)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Trends, store in use",
                                 [&](benchmark::State& state) {
                                     for (auto _ : state) {
                                         auto start = Clock::now();
                                         auto trends = browsing.Trends("^1Player1");
                                         benchmark::DoNotOptimize(trends);
                                         Record(state, "trends", Seconds(start));
                                     }
                                 })
        ->UseManualTime()
        ->Iterations(5)
        ->Unit(benchmark::kMillisecond);
    // Fills `timings`, so the medians have to be printed after it.
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::cout << "\nPeak memory of fragtally parse:\n";
    // The comparisons left the log under its numbered name. The parse below is given the folder,
    // not the file.
    longGames.Reset();
    std::cout << "  " << logMB << " MB log: "
              << Run({FRAGTALLY_PROGRAM, "parse", longGames.logs.string()}, longGames.data)
                         .peakKilobytes /
                     1024.0
              << " MB\n";
    // The folder must hold a single log again before the big one is written; this also gives back
    // the disk space. The two sizes together show whether the peak grows with the log.
    fs::remove_all(longGames.logs);
    fs::create_directories(longGames.logs);
    bench::GenerateLog(longGames.Log(), bigMB << 20, 2);
    longGames.Reset();
    std::cout << "  " << bigMB << " MB log: "
              << Run({FRAGTALLY_PROGRAM, "parse", longGames.logs.string()}, longGames.data)
                         .peakKilobytes /
                     1024.0
              << " MB\n";

    std::printf("\nStored games (%d), medians:\n", games);
    // A benchmark left out by a filter on the command line has no times, and its median prints as
    // 0.
    std::printf("  LoadGame newest, new store (index built): %.2f ms (target: under 5)\n",
                Median(timings["load cold"]) * 1e3);
    std::printf("  browsing game after game: %.3f ms each\n", Median(timings["browse"]) * 1e3);
    std::printf("  RebuildTotals, new store: %.1f ms\n", Median(timings["rebuild"]) * 1e3);
    std::printf("  Trends of one player: %.1f ms\n", Median(timings["trends"]) * 1e3);
    std::printf("  games.dat: %.1f MB\n",
                static_cast<double>(fs::file_size(stored / "games.dat")) / (1 << 20));
    std::cout << "Load average at the end: " << LoadAverage() << "\n";
    fs::remove_all(root);
    return 0;
}

// Speed and memory of fragtally's pass and data files, measured against `wc -l` on the same log.
// Sizes: FRAGTALLY_BENCH_MB (the log, default 200), FRAGTALLY_BENCH_BIG_MB (the log of the memory
// check, default 1024), FRAGTALLY_BENCH_GAMES (the stored games, default 100000).

#include "LogGenerator.h"
#include "fragtally/core/Files.h"
#include "fragtally/core/GameTally.h"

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
#include <sys/resource.h>
#include <unistd.h>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

std::uint64_t EnvNumber(const char* name, std::uint64_t fallback) {
    const char* value = std::getenv(name);
    return value && *value ? std::strtoull(value, nullptr, 10) : fallback;
}

struct Times {
    double total = 0;
    long count = 0;
    double Mean() const { return count ? total / static_cast<double>(count) : 0; }
};
std::map<std::string, Times> times; // seconds, summed over each benchmark's iterations

void Record(benchmark::State& state, const std::string& name, double seconds) {
    state.SetIterationTime(seconds);
    times[name].total += seconds;
    ++times[name].count;
}

double Mean(const std::string& name) {
    return times[name].Mean();
}

double Seconds(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

struct Folders {
    fs::path root, logs, data, games;
};

// Puts the log back and empties the data folder, so that every pass starts alike.
void ResetPass(const Folders& f) {
    for (const auto& entry : fs::directory_iterator(f.logs))
        if (entry.path().filename() != "qconsole.log")
            fs::rename(entry.path(), f.logs / "qconsole.log");
    fs::remove_all(f.data);
    fs::create_directories(f.data);
}

void RunPass(const Folders& f) {
    fragtally::GameStore store(f.data);
    fragtally::ParseResult result = fragtally::ParseAndStore(store, f.logs.string());
    if (result.outcome != fragtally::ParseOutcome::Read) {
        std::cerr << "pass failed: " << result.message << '\n';
        std::exit(1);
    }
}

// The peak resident memory of this process so far, in kilobytes.
long OwnPeakKilobytes() {
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (!status) return -1;
    char line[256];
    long peak = -1;
    while (std::fgets(line, sizeof line, status))
        if (std::sscanf(line, "VmHWM: %ld kB", &peak) == 1) break;
    std::fclose(status);
    return peak;
}

// The peak resident memory of a pass over `logs`, run in a fresh process of its own (a forked
// copy would count this one's memory too) that prints it.
long PeakKilobytes(const char* self, const fs::path& logs, const fs::path& data) {
    const std::string command =
        std::string("'") + self + "' --pass-only '" + logs.string() + "' '" + data.string() + "'";
    std::FILE* child = ::popen(command.c_str(), "r");
    if (!child) return -1;
    long peak = -1;
    if (std::fscanf(child, "%ld", &peak) != 1) peak = -1;
    return ::pclose(child) == 0 ? peak : -1;
}

void BuildGames(const fs::path& folder, int games) {
    fs::create_directories(folder);
    fragtally::GameStore store(folder);
    for (int g = 0; g < games; ++g) {
        fragtally::PlayerIndex index;
        const int players = 2 + g % 15;
        for (int k = 0; k < 40; ++k) {
            const int a = k % players, b = (k * 7 + g) % players;
            std::string killer = "^" + std::to_string(a % 8) + "Player" + std::to_string(a);
            std::string victim = "^" + std::to_string(b % 8) + "Player" + std::to_string(b);
            fragtally::CountKill(index, k % 14, killer, victim);
        }
        int n = fragtally::CompleteVictims(index);
        if (!store.AppendGame(index, n)) {
            std::cerr << "cannot build games.dat\n";
            std::exit(1);
        }
    }
}

// games.dat as a plain pass stores it: the log read line by line, each line classified and counted
// with the free functions, every game stored as it ends. The fast pass must write the same bytes.
void PlainPass(const fs::path& log, const fs::path& data) {
    fs::create_directories(data);
    fragtally::GameStore store(data);
    fragtally::PlayerIndex index;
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
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const bool start = line.find("finished R_Init") != std::string::npos;
        if (!started) {
            started = start;
        } else if (line.find("^7") != std::string::npos) {
            fragtally::LineClass c = fragtally::ClassifyLine(line);
            if (c.kind == fragtally::LineKind::KillOrCapture)
                fragtally::CountKill(index, c.index, c.first, c.second);
            if (c.kind == fragtally::LineKind::SelfKill)
                fragtally::CountSuicide(index, c.index, c.first);
        } else if (start) {
            end();
        }
    }
    if (started) end();
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string_view(argv[1]) == "--pass-only") {
        fs::create_directories(argv[3]);
        RunPass({{}, argv[2], argv[3], {}});
        std::printf("%ld\n", OwnPeakKilobytes());
        return 0;
    }
    const std::uint64_t logMB = EnvNumber("FRAGTALLY_BENCH_MB", 200);
    const std::uint64_t bigMB = EnvNumber("FRAGTALLY_BENCH_BIG_MB", 1024);
    const int games = static_cast<int>(EnvNumber("FRAGTALLY_BENCH_GAMES", 100000));

    char pattern[] = "/tmp/fragtally-bench-XXXXXX";
    if (!::mkdtemp(pattern)) return 1;
    Folders f{pattern, fs::path(pattern) / "logs", fs::path(pattern) / "data",
              fs::path(pattern) / "games"};
    fs::create_directories(f.logs);
    std::cout << "Generating a " << logMB << " MB log and " << games << " stored games in "
              << f.root << "...\n";
    const fs::path log = f.logs / "qconsole.log";
    bench::GenerateLog(log, logMB << 20);
    BuildGames(f.games, games);
    const std::uint64_t logBytes = fs::file_size(log);
    const std::string wc = "wc -l < '" + log.string() + "' > /dev/null";

    ResetPass(f);
    RunPass(f);
    const fs::path passGames = f.root / "pass-games.dat", plainGames = f.root / "plain/games.dat";
    fs::rename(f.data / "games.dat", passGames);
    ResetPass(f); // the log back under its name
    PlainPass(log, plainGames.parent_path());
    const bool same =
        std::system(
            ("cmp -s '" + passGames.string() + "' '" + plainGames.string() + "'").c_str()) == 0;
    std::cout << "games.dat of the pass " << (same ? "equals" : "DIFFERS FROM")
              << " that of a plain line-by-line pass\n";
    if (!same) {
        fs::remove_all(f.root);
        return 1;
    }

    benchmark::Initialize(&argc, argv);
    benchmark::RegisterBenchmark("wc -l",
                                 [&](benchmark::State& state) {
                                     for (auto _ : state) {
                                         auto start = Clock::now();
                                         if (std::system(wc.c_str()) != 0)
                                             state.SkipWithError("wc failed");
                                         Record(state, "wc", Seconds(start));
                                     }
                                 })
        ->UseManualTime()
        ->Iterations(5)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("pass (ParseLog + AppendGame)",
                                 [&](benchmark::State& state) {
                                     for (auto _ : state) {
                                         ResetPass(f);
                                         auto start = Clock::now();
                                         RunPass(f);
                                         Record(state, "pass", Seconds(start));
                                     }
                                     state.SetBytesProcessed(
                                         static_cast<std::int64_t>(state.iterations() * logBytes));
                                 })
        ->UseManualTime()
        ->Iterations(5)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("LoadGame newest, new store",
                                 [&](benchmark::State& state) {
                                     for (auto _ : state) {
                                         auto start = Clock::now();
                                         fragtally::GameStore store(f.games);
                                         auto game = store.LoadGame(games);
                                         benchmark::DoNotOptimize(game);
                                         Record(state, "load cold", Seconds(start));
                                     }
                                 })
        ->UseManualTime()
        ->Iterations(20)
        ->Unit(benchmark::kMillisecond);
    fragtally::GameStore browsing(f.games);
    (void)browsing.CountGames();
    benchmark::RegisterBenchmark("LoadGame newest, store in use",
                                 [&](benchmark::State& state) {
                                     for (auto _ : state) {
                                         auto start = Clock::now();
                                         auto game = browsing.LoadGame(games);
                                         benchmark::DoNotOptimize(game);
                                         Record(state, "load warm", Seconds(start));
                                     }
                                 })
        ->UseManualTime()
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("LoadGame browsing back",
                                 [&](benchmark::State& state) {
                                     std::int32_t n = games;
                                     for (auto _ : state) {
                                         auto start = Clock::now();
                                         auto game = browsing.LoadGame(n);
                                         benchmark::DoNotOptimize(game);
                                         Record(state, "browse", Seconds(start));
                                         n = n > 1 ? n - 1 : games;
                                     }
                                 })
        ->UseManualTime()
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("RebuildTotals",
                                 [&](benchmark::State& state) {
                                     for (auto _ : state) {
                                         auto start = Clock::now();
                                         fragtally::GameStore store(f.games);
                                         if (!store.RebuildTotals("^1Player1"))
                                             state.SkipWithError("RebuildTotals failed");
                                         Record(state, "rebuild", Seconds(start));
                                     }
                                 })
        ->UseManualTime()
        ->Iterations(5)
        ->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::cout << "\nPeak memory of a pass, each in a child process:\n";
    ResetPass(f);
    const long small = PeakKilobytes(argv[0], f.logs, f.root / "mem-small");
    std::cout << "  " << logMB << " MB log: " << small / 1024.0 << " MB\n";
    fs::remove_all(f.logs);
    fs::create_directories(f.logs);
    bench::GenerateLog(log, bigMB << 20, 2);
    const long big = PeakKilobytes(argv[0], f.logs, f.root / "mem-big");
    std::cout << "  " << bigMB << " MB log: " << big / 1024.0 << " MB (target: under 64 MB)\n";

    std::printf("\nSummary (means of the iterations above)\n");
    std::printf("  pass over %llu MB:   %8.1f ms, wc -l %.1f ms, ratio %.2f (target: at most 3)\n",
                static_cast<unsigned long long>(logMB), Mean("pass") * 1e3, Mean("wc") * 1e3,
                Mean("pass") / Mean("wc"));
    std::printf("  LoadGame newest of %d, new store (index built): %.2f ms (target: under 5)\n",
                games, Mean("load cold") * 1e3);
    std::printf("  LoadGame newest, store in use: %.3f ms\n", Mean("load warm") * 1e3);
    std::printf("  browsing game after game: %.3f ms each (target: under 1)\n",
                Mean("browse") * 1e3);
    std::printf("  RebuildTotals over %d games: %.1f ms (target: under 1000)\n", games,
                Mean("rebuild") * 1e3);
    std::printf("  games.dat: %.1f MB\n",
                static_cast<double>(fs::file_size(f.games / "games.dat")) / (1 << 20));
    fs::remove_all(f.root);
    return 0;
}

// SPDX-License-Identifier: GPL-3.0-or-later
// Speed of `fragtally report` and `fragtally export` over a clan's games: FRAGTALLY_BENCH_GAMES
// games (default 100000) of 2 to 16 of FRAGTALLY_BENCH_PLAYERS players (default 300, the regulars
// playing most), 30 to 150 kills and suicides each. Measures the site written into a new folder,
// written again with nothing changed, and again after one more game; and the exports, with their
// peak memory over a tenth of the games and over all of them, which should be the same.

#include "Measure.h"
#include "fragtally/core/GameStore.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <random>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using bench::EnvNumber;
using bench::Median;
using bench::Run;

constexpr const char* BaseNames[] = {"Razor", "Visor", "Sarge",  "Doom",   "Anarki", "Klesk",
                                     "Xaero", "Orbb",  "Slash",  "Major",  "Bones",  "Grunt",
                                     "Lucy",  "Mynx",  "Keel",   "Uriel",  "Ranger", "Sorlag",
                                     "Tank",  "Wrack", "Hunter", "Daemia", "Phobos", "Mr.Ed"};

// The clan's names, each coloured its own way, once.
std::vector<std::string> ClanNames(std::size_t count, std::mt19937& random) {
    std::vector<std::string> names;
    for (std::size_t i = 0; i < count; ++i) {
        // Names past the 24th get their index as a suffix, so no two are the same: 24 gives
        // "Razor24".
        const std::string plain = std::string(BaseNames[i % std::size(BaseNames)]) +
                                  (i >= std::size(BaseNames) ? std::to_string(i) : "");
        std::string name;
        for (std::size_t c = 0; c < plain.size(); ++c) {
            // Every third character, from the first on, has an even chance of a colour code before
            // it.
            if (c % 3 == 0 && random() % 2) name += "^" + std::to_string(random() % 8);
            name += plain[c];
        }
        names.push_back(name);
    }
    return names;
}

// Adds to whatever the folder already stores, which is how main puts one more game into a full
// store.
void BuildGames(const fs::path& folder, int games, std::size_t players, unsigned seed) {
    fs::create_directories(folder);
    fragtally::GameStore store(folder);
    std::mt19937 random(seed);
    // Names and games draw on the same generator, names first. The same seed and number of players
    // thus give the same games in the same order, and a shorter run is the beginning of a longer
    // one; another seed colours the names differently.
    const std::vector<std::string> names = ClanNames(players, random);
    for (int g = 0; g < games; ++g) {
        fragtally::PlayerIndex index;
        std::vector<const std::string*> playing;
        const std::size_t count = 2 + random() % 15;
        // Goes on until `count` different players are drawn, so there must be at least 16 names to
        // choose from.
        while (playing.size() < count) {
            // The regulars (the first names) play far more often than the rest.
            const double u = std::uniform_real_distribution<double>(0, 1)(random);
            // Squaring pulls the draw towards the front: with 300 names u = 0.5 gives 75, so half
            // of all draws fall on the first 75. As u stays below 1, the index stays within the
            // list.
            const std::string* name = &names[static_cast<std::size_t>(u * u * names.size())];
            // Compares addresses, which is enough because `names` has no duplicates and does not
            // change any more.
            if (std::find(playing.begin(), playing.end(), name) == playing.end())
                playing.push_back(name);
        }
        const int events = 30 + static_cast<int>(random() % 121);
        for (int e = 0; e < events; ++e) {
            const std::string& a = *playing[random() % playing.size()];
            const std::string& b = *playing[random() % playing.size()];
            // One event in eight is a suicide. In the others a and b may be the same player.
            if (random() % 8 == 0)
                fragtally::CountSuicide(index, static_cast<int>(random() % 12), a);
            else
                fragtally::CountKill(index, static_cast<int>(random() % 14), a, b);
        }
        const int n = fragtally::CompleteVictims(index);
        if (!store.AppendGame(index, n)) {
            std::cerr << "cannot build games.dat\n";
            std::exit(1);
        }
    }
}

std::uint64_t FolderBytes(const fs::path& folder) {
    std::uint64_t bytes = 0;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file()) bytes += entry.file_size();
    return bytes;
}

} // namespace

int main() {
    const int games = static_cast<int>(EnvNumber("FRAGTALLY_BENCH_GAMES", 100000));
    const std::size_t players = EnvNumber("FRAGTALLY_BENCH_PLAYERS", 300);
    const int rounds = static_cast<int>(EnvNumber("FRAGTALLY_BENCH_ROUNDS", 5));

    char pattern[] = "/tmp/fragtally-report-bench-XXXXXX";
    if (!::mkdtemp(pattern)) return 1;
    const fs::path root = pattern;
    const fs::path data = root / "data", tenth = root / "tenth";
    std::cout << "Load average at the start: " << bench::LoadAverage() << "\n"
              << "Storing " << games << " games of " << players << " players in " << root
              << "...\n";
    BuildGames(data, games, players, 1);
    // The same seed as above, so this store holds the first tenth of the same games and the two
    // exports differ only in how much they read.
    BuildGames(tenth, games / 10, players, 1);
    std::printf("games.dat: %.1f MB\n",
                static_cast<double>(fs::file_size(data / "games.dat")) / (1 << 20));

    // An absolute path, because Run changes to the data folder before it starts the program.
    const std::string site = (root / "site").string();
    std::vector<double> fresh, unchanged, oneMore;
    long freshPeak = 0;
    for (int round = 0; round < rounds; ++round) {
        // Without the old site the first report of each round writes everything. The second
        // follows at once on the same games and the same site, so it measures a run with nothing
        // to change.
        fs::remove_all(site);
        bench::Ran ran = Run({FRAGTALLY_PROGRAM, "report", site}, data);
        fresh.push_back(ran.seconds);
        // The highest peak of all rounds, not the median.
        freshPeak = std::max(freshPeak, ran.peakKilobytes);
        unchanged.push_back(Run({FRAGTALLY_PROGRAM, "report", site}, data).seconds);
    }
    std::printf("site: %.0f MB in %zu files\n", static_cast<double>(FolderBytes(site)) / (1 << 20),
                static_cast<std::size_t>(std::distance(fs::recursive_directory_iterator(site),
                                                       fs::recursive_directory_iterator())));
    // Kept apart from the rounds above because it changes the data: every round leaves one more
    // game behind, so the exports below read `rounds` games more than were stored at the start.
    for (int round = 0; round < rounds; ++round) {
        // A seed of its own for each round, so that the added games differ from each other.
        BuildGames(data, 1, players, 100 + static_cast<unsigned>(round)); // appends one game
        oneMore.push_back(Run({FRAGTALLY_PROGRAM, "report", site}, data).seconds);
    }

    std::printf("\nfragtally report, %d games, medians of %d runs:\n", games, rounds);
    std::printf("  into a new folder:          %6.2f s (peak memory %.0f MB)\n", Median(fresh),
                static_cast<double>(freshPeak) / 1024);
    std::printf("  again, nothing changed:     %6.2f s\n", Median(unchanged));
    std::printf("  again, after one more game: %6.2f s\n", Median(oneMore));

    std::printf("\nfragtally export, peak memory over %d and %d games:\n", games / 10, games);
    // Every export goes to the same path, so no more than one is on the disk at a time.
    for (const char* format : {"ndjson", "csv"}) {
        const std::string output = (root / "export").string();
        const std::vector<std::string> command{FRAGTALLY_PROGRAM, "export", "--format", format,
                                               "--output",        output};
        // Only the working folder differs between the two runs; the command is the same, so a
        // higher second peak would come from the number of games.
        const bench::Ran small = Run(command, tenth);
        const bench::Ran all = Run(command, data);
        std::printf("  %-6s %6.2f s for all; %.1f MB and %.1f MB\n", format, all.seconds,
                    static_cast<double>(small.peakKilobytes) / 1024,
                    static_cast<double>(all.peakKilobytes) / 1024);
    }
    std::cout << "Load average at the end: " << bench::LoadAverage() << "\n";
    fs::remove_all(root);
    return 0;
}

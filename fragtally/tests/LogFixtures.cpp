// SPDX-License-Identifier: GPL-3.0-or-later
#include "LogFixtures.h"

#include "platform/File.h"
#include "platform/Paths.h"

#include <random>
#include <stdexcept>

#ifndef _WIN32
#include <sched.h>
#endif

namespace fragtally::testing {

// Writes console-log text, reads it back line by line and draws the counted games as text, so that
// tests have a plain answer to hold a pass against. The line builders feed Log and MixedLog;
// PlainGames cuts such text into games of classified lines, Counted turns one game into trees, and
// Shape draws them. RecordingSink and its batches draw with the same Shape, so their games compare
// with the plain ones as strings. Message numbers index the tables unchecked, so the caller must
// keep them in range.
std::string KillLine(std::string_view victim, int message, std::string_view killer) {
    const KillMessage& text = KillMessages[static_cast<std::size_t>(message)];
    return std::string(victim) + "^7" + std::string(text.lead) + std::string(killer) + "^7" +
           std::string(text.tail);
}

std::string SuicideLine(std::string_view name, int message) {
    return std::string(name) + "^7" +
           std::string(SuicideMessages[static_cast<std::size_t>(message)]);
}

std::string CaptureLine(std::string_view name, bool blue) {
    return std::string(name) + "^7" + std::string(KillMessages[blue ? 12 : 13].lead);
}

std::string Log(const std::vector<std::string>& lines) {
    std::string log;
    for (const std::string& line : lines)
        log += line + "\n";
    return log;
}

std::string MixedLog(unsigned seed, std::size_t bytes) {
    std::mt19937 random(seed);
    // The names with a NUL need their length of 5 spelled out: built from the bare literal, both
    // would stop at "Nul" and be the same name.
    const std::vector<std::string> names{"Bob",
                                         "^1Al^3ice",
                                         "",
                                         "x",
                                         "Tank Jr",
                                         "Zed^7",
                                         std::string(63, 'n'),
                                         std::string(63, 'n') + "tail",
                                         std::string("Nul\0a", 5),
                                         std::string("Nul\0b", 5),
                                         "R_Init"};
    auto name = [&] { return names[random() % names.size()]; };
    std::string log = "before the first game: " + KillLine("Bob", 8, "x") + "\n";
    while (log.size() < bytes) {
        // With 12, a draw is 0 to 18 and a plain start comes about once in 19 lines; with 400 it
        // is 0 to 406 and about once in 407, which makes the later games long.
        const unsigned markers = log.size() < bytes / 2 ? 12 : 400;
        const unsigned kind = random() % (markers + 7);
        switch (kind) {
        case 0:
            log += std::string(GameStart);
            break;
        case 1:
            // Holds both the start marker and "^7": PlainGames takes it as a start before the
            // first game and as a line of the game after that.
            log += "finished R_Init" + KillLine(name(), 8, name());
            break;
        case 2:
            log += CaptureLine(name(), random() % 2 == 0);
            break;
        case 3:
            log += SuicideLine(name(), static_cast<int>(random() % 12));
            break;
        case 4:
            // Three carets give "^^^7", with a "^7" at the very end; a draw of zero leaves a bare
            // "7" without one.
            log += std::string(random() % 5000, '^') + "7";
            break;
        case 5:
            log += name() + "^7: " + std::string(random() % 3000, 'z');
            break;
        case 6:
            log += std::string(random() % 100, '7') + "R_I";
            break;
        default:
            log += KillLine(name(), static_cast<int>(random() % 12), name());
            break;
        }
        log += random() % 3 == 0 ? "\r\n" : "\n";
    }
    return log + KillLine("Last", 3, "Line");
}

// A start line closes the open game and opens the next, so start, kill, start gives two games: one
// of one line and one empty. Text without a start gives none.
std::vector<std::vector<LineClass>> PlainGames(const std::string& log) {
    std::vector<std::vector<LineClass>> games;
    std::vector<LineClass> game;
    bool started = false;
    std::size_t pos = 0;
    while (pos < log.size()) {
        std::size_t end = log.find('\n', pos);
        // A last line without a line feed runs to the end of the log; pos then lands one past the
        // size, which ends the loop.
        if (end == std::string::npos) end = log.size();
        std::string_view line(log.data() + pos, end - pos);
        pos = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const bool caret = line.find("^7") != std::string_view::npos;
        const bool start = line.find("finished R_Init") != std::string_view::npos;
        // Until the first start just the marker is looked for, so kills above it are dropped;
        // afterwards "^7" is tested first and wins over the marker.
        if (!started) {
            started = start;
        } else if (caret) {
            game.push_back(ClassifyLine(line));
        } else if (start) {
            games.push_back(std::move(game));
            game.clear();
        }
    }
    if (started) games.push_back(std::move(game));
    return games;
}

#ifndef _WIN32
TwoCores::TwoCores() {
    cpu_set_t had;
    CPU_ZERO(&had);
    if (::sched_getaffinity(0, sizeof had, &had) != 0) throw std::runtime_error("no cores");
    cpu_set_t two;
    CPU_ZERO(&two);
    // Every core found goes into cores_ for the destructor, the first two also into the new set:
    // from 2, 3, 6 and 7 the thread keeps 2 and 3. A thread with one core keeps that one.
    for (int core = 0; core < CPU_SETSIZE; ++core) {
        if (!CPU_ISSET(core, &had)) continue;
        cores_.push_back(core);
        if (cores_.size() <= 2) CPU_SET(core, &two);
    }
    if (::sched_setaffinity(0, sizeof two, &two) != 0) throw std::runtime_error("no two cores");
}

// Sets the mask of the calling thread, so the object has to end on the thread that made it.
TwoCores::~TwoCores() {
    cpu_set_t had;
    CPU_ZERO(&had);
    for (int core : cores_)
        CPU_SET(core, &had);
    (void)::sched_setaffinity(0, sizeof had, &had);
}
#else
TwoCores::TwoCores() = default;
TwoCores::~TwoCores() = default;
#endif

ChildWriter::ChildWriter(const std::filesystem::path& path)
    : child_(testsupport::HelperProgram(), {"hold", platform::TextOf(path), "write"}) {
    if (!child_.WaitForOutput("opened"))
        throw std::runtime_error("the child could not open " + path.string() + ": " +
                                 child_.Output());
}

namespace {

// Walks either kind of tree, with `counts` writing what stands after the colon. A missing child is
// drawn as a dash, so a lone victim B killed once reads "(- B:1 -)", and trees of the same names
// but another shape differ.
template <class Entry, class Counts>
void Draw(const Entry* entry, const Counts& counts, std::string& out) {
    if (!entry) {
        out += '-';
        return;
    }
    out += '(';
    Draw(entry->Lower.get(), counts, out);
    out += ' ';
    out += entry->Name;
    out += ':';
    counts(*entry, out);
    out += ' ';
    Draw(entry->Higher.get(), counts, out);
    out += ')';
}

} // namespace

// Each counter ends in a comma, and the player's victim tree follows the last one through a nested
// Draw. An index without a root gives "-".
std::string Shape(const PlayerIndex& index) {
    std::string out;
    Draw(
        index.Root.get(),
        [](const PlayerEntry& player, std::string& text) {
            for (auto count : player.Kills)
                text += std::to_string(count) + ",";
            for (auto count : player.Suicides)
                text += std::to_string(count) + ",";
            Draw(
                player.Victims.get(),
                [](const VictimEntry& victim, std::string& counts) {
                    counts += std::to_string(victim.Count);
                },
                text);
        },
        out);
    return out;
}

PlayerIndex Counted(const std::vector<LineClass>& lines) {
    PlayerIndex index;
    for (const LineClass& line : lines) {
        if (line.kind == LineKind::KillOrCapture)
            CountKill(index, line.index, line.first, line.second);
        if (line.kind == LineKind::SelfKill) CountSuicide(index, line.index, line.first);
    }
    CompleteVictims(index);
    return index;
}

std::string Game(const std::vector<LineClass>& lines) {
    return Shape(Counted(lines));
}

// Killer first here, while KillLine takes the victim first.
LineClass KillBy(int index, std::string killer, std::string victim) {
    return {LineKind::KillOrCapture, index, std::move(killer), std::move(victim)};
}

LineClass SuicideBy(int index, std::string name) {
    return {LineKind::SelfKill, index, std::move(name), {}};
}

namespace {

// A chunk's whole games, each merged into trees of its own on the worker and drawn there.
struct RecordingBatch : GameBatch {
    RecordingSink& sink;
    std::vector<std::string> games;
    PlayerIndex index;
    GameMerger merger{index};

    explicit RecordingBatch(RecordingSink& to) : sink(to) {}
    void Clear() override { games.clear(); }
    void Finish(const GameSection& game) override {
        merger.Merge(game);
        merger.CompleteVictims();
        games.push_back(Shape(index));
        merger.Recycle();
    }
    // Adds the games in the order they were finished. refuseAt is not looked at here, so it acts
    // on games that end through OnGameEnd.
    platform::Status Hand() override {
        sink.games.insert(sink.games.end(), games.begin(), games.end());
        sink.gameEnds += static_cast<int>(games.size());
        return {};
    }
};

} // namespace

std::unique_ptr<GameBatch> RecordingSink::MakeBatch() {
    if (!batched) return nullptr;
    return std::make_unique<RecordingBatch>(*this);
}

void RecordingSink::OnSection(const GameSection& section) {
    merger.Merge(section);
}

platform::Status RecordingSink::OnGameEnd() {
    merger.CompleteVictims();
    games.push_back(Shape(index));
    merger.Recycle();
    // Compares the count before this end: refuseAt 0 refuses the first game, 1 the second, and -1
    // matches none. The refused game is already in `games`.
    if (gameEnds++ == refuseAt) return platform::Failure{"Cannot create file games.dat"};
    return {};
}

platform::Status RecordingSink::OnLogEnd() {
    ++logEnds;
    if (refuseLogEnd) return platform::Failure{"Cannot create file games.dat"};
    return {};
}

} // namespace fragtally::testing

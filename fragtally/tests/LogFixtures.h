// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Console-log lines as the game writes them, and a sink that records what a pass reports.

#include "fragtally/core/Classify.h"
#include "fragtally/core/GameMerger.h"
#include "fragtally/core/Parse.h"
#include "platform/testsupport/TestSupport.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace fragtally::testing {

inline constexpr std::string_view GameStart = "----- R_Init: finished R_Init -----";

std::string KillLine(std::string_view victim, int message, std::string_view killer);
std::string SuicideLine(std::string_view name, int message);
std::string CaptureLine(std::string_view name, bool blue);
// The lines joined with line feeds, each ended by one.
std::string Log(const std::vector<std::string>& lines);

// Some `bytes` bytes of lines of every kind and of lengths up to thousands of bytes, so that every
// way a line can meet the reader's chunks comes up (a start marker or a "^7" cut in two, a line
// end as a chunk's last byte, "\r\n" across a chunk's end), short games in the first half and
// long ones after, some spanning chunks, and names that differ only past what the name field
// holds or after a NUL. The last line has no line end.
std::string MixedLog(unsigned seed, std::size_t bytes);
// The games of `log` as the rules read it, line by line: every line examined in order, the last
// one whether or not a line end follows it; each game as its classified lines.
std::vector<std::vector<LineClass>> PlainGames(const std::string& log);

// Another process that holds a file open for writing while it lives, as the game holds its log.
class ChildWriter {
public:
    explicit ChildWriter(const std::filesystem::path& path);

private:
    testsupport::ChildProcess child_;
};

// While in scope, the calling thread, and the threads it starts, may use two cores at most: a read
// then has fewer workers than chunks, and each worker reads many chunks into its one buffer. POSIX
// only (a thread's cores): a test with one marks itself SKIP_WITHOUT_POSIX.
class TwoCores {
public:
    TwoCores();
    ~TwoCores();
    TwoCores(const TwoCores&) = delete;
    TwoCores& operator=(const TwoCores&) = delete;

private:
    std::vector<int> cores_; // those the thread had before
};

// A game's trees drawn with their shape, not only their order: "(lower name:counts higher)" all
// the way down, every player's counters and victim tree included.
std::string Shape(const PlayerIndex& index);

// The game that these lines count as the rules count it, line by line: CountKill, CountSuicide,
// then CompleteVictims.
PlayerIndex Counted(const std::vector<LineClass>& lines);
// The same drawn as its Shape.
std::string Game(const std::vector<LineClass>& lines);
LineClass KillBy(int index, std::string killer, std::string victim);
LineClass SuicideBy(int index, std::string name);

// Records each game a pass hands on, as its Shape once completed ("-" for a game without
// players). A batched sink has the whole games of a chunk finished on the worker threads.
struct RecordingSink : LogSink {
    std::vector<std::string> games;
    bool batched = false;
    int refuseAt = -1; // the game end (counted from 0) to refuse
    int gameEnds = 0;
    int logEnds = 0;
    bool refuseLogEnd = false; // the results could not be made durable
    PlayerIndex index;
    GameMerger merger{index};

    std::unique_ptr<GameBatch> MakeBatch() override;
    void OnSection(const GameSection& section) override;
    platform::Status OnGameEnd() override;
    platform::Status OnLogEnd() override;
};

} // namespace fragtally::testing

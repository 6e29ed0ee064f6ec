#pragma once
// Console-log lines as the game writes them, and a sink that records what a pass reports.

#include "fragtally/core/GameMerger.h"
#include "fragtally/core/Parse.h"

#include <filesystem>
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

// Another process that holds a file open for writing while it lives, as the game holds its log.
class ChildWriter {
public:
    explicit ChildWriter(const std::filesystem::path& path);
    ~ChildWriter();
    ChildWriter(const ChildWriter&) = delete;
    ChildWriter& operator=(const ChildWriter&) = delete;

private:
    void Stop();
    int pid_ = -1;
    int quit_ = -1;
};

// A game's trees drawn with their shape, not only their order: "(lower name:counts higher)" all
// the way down, every player's counters and victim tree included.
std::string Shape(const PlayerIndex& index);

// The game that these lines count as the rules count it, line by line (CountKill, CountSuicide,
// then CompleteVictims), drawn as its Shape.
std::string Game(const std::vector<LineClass>& lines);
LineClass KillBy(int index, std::string killer, std::string victim);
LineClass SuicideBy(int index, std::string name);

// Records each game a pass hands on, as its Shape once completed ("-" for a game without
// players).
struct RecordingSink : LogSink {
    std::vector<std::string> games;
    int refuseAt = -1; // the game end (counted from 0) to refuse
    int gameEnds = 0;
    int logEnds = 0;
    bool refuseLogEnd = false; // the results could not be made durable
    PlayerIndex index;
    GameMerger merger{index};

    void OnSection(const GameSection& section) override;
    platform::Status OnGameEnd() override;
    platform::Status OnLogEnd() override;
};

} // namespace fragtally::testing

#pragma once
// Console-log lines as the game writes them, and a sink that records what a pass reports.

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

struct RecordingSink : LogSink {
    std::vector<std::string> events;
    int refuseAt = -1; // the game end (counted from 0) to refuse
    int gameEnds = 0;
    int logEnds = 0;
    bool refuseLogEnd = false; // the results could not be made final

    void OnKill(int index, std::string_view killer, std::string_view victim) override;
    void OnSuicide(int index, std::string_view name) override;
    platform::Status OnGameEnd() override;
    platform::Status OnLogEnd() override;
};

} // namespace fragtally::testing

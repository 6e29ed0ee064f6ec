#pragma once
// Reading the game's console log: cutting it into games, recognising the obituary and capture
// lines by the game's own message texts, and handing each to a sink in log order.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace fragtally {

struct KillMessage {
    std::string_view lead;
    std::string_view tail; // empty where the message has none
};

extern const std::array<KillMessage, 14> KillMessages;     // 12 and 13 are flag captures
extern const std::array<std::string_view, 12> SuicideMessages;

enum class LineKind { None, KillOrCapture, SelfKill };

struct LineClass {
    LineKind kind = LineKind::None;
    int index = -1;     // within the kind's message table
    std::string first;  // killer (the capturer for a capture), or the player for a suicide
    std::string second; // victim (the capturer for a capture); empty for a suicide
};

LineClass ClassifyLine(std::string_view line); // the line end already removed

class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void OnKill(int index, std::string_view killer, std::string_view victim) = 0;
    virtual void OnSuicide(int index, std::string_view name) = 0;
    virtual void OnGameEnd() = 0;
};

enum class ParseOutcome {
    Read,      // the log was read and archived
    NoLogFile, // no qconsole.log in the folder: nothing happened
    Failed,    // the log could not be archived, opened or read, or a game could not be stored:
               // nothing was stored and the log is where it was; `message` says why
};

struct ParseResult {
    ParseOutcome outcome = ParseOutcome::Read;
    std::string message;    // for Failed, ready to show ("Cannot open file <path>" ...)
    std::string archivedAs; // for Read, the log's new name
};

// Called now and then while the log is read, with the bytes read so far and the file's size.
using ParseProgress = std::function<void(std::uint64_t done, std::uint64_t total)>;

std::string LogPath(std::string_view logFolder);
ParseResult ParseLog(std::string_view logFolder, LogSink& sink, const ParseProgress& progress = {});

} // namespace fragtally

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Recognising the obituary and capture lines of the console log by the game's own message texts,
// and cutting the players' names out of them.

#include <array>
#include <string>
#include <string_view>

namespace fragtally {

struct KillMessage {
    std::string_view lead;
    std::string_view tail; // empty where the message has none
};

extern const std::array<KillMessage, 14> KillMessages; // 12 and 13 are flag captures
extern const std::array<std::string_view, 12> SuicideMessages;

enum class LineKind { None, KillOrCapture, SelfKill };

struct LineClass {
    LineKind kind = LineKind::None;
    int index = -1;     // within the kind's message table
    std::string first;  // killer (the capturer for a capture), or the player for a suicide
    std::string second; // victim (the capturer for a capture); empty for a suicide
};

// The line end already removed. Names are cut out by position exactly as the game lays the line
// out; a message with fewer than two characters before it gives an empty name.
LineClass ClassifyLine(std::string_view line);

// ClassifyLine without copying the names: they point into the line.
struct LineView {
    LineKind kind = LineKind::None;
    int index = -1;
    std::string_view first, second;
};
LineView ClassifyView(std::string_view line);

} // namespace fragtally

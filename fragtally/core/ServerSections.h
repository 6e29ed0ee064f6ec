// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A chunk of a server's log counted ahead, on a worker thread while the log is read. A game that
// begins in the chunk is counted there into a section, by the names its players' userinfo gave
// in the chunk; of a game that began in an earlier chunk the worker does not know the names, so
// the chunk's stretch of it (its lead) is kept as a list of events by client number, which the
// hand-over counts with the names it has followed from chunk to chunk.

#include "fragtally/core/ChunkReader.h"
#include "fragtally/core/GameIdentity.h"
#include "fragtally/core/Sections.h"
#include "fragtally/core/ServerLines.h"
#include "fragtally/core/TextArena.h"

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

namespace fragtally {

// How a stretch of a game ends within the chunk.
enum class GameEnd : std::uint8_t {
    Open,     // it goes on past the chunk
    Shutdown, // its ShutdownGame line
    NextGame, // the next game's InitGame line: the server stopped without one
};

// A line of a game begun before the chunk, for the hand-over: a player's new name, or a
// kill or capture that counts (with the names the line itself spells, for a player whose
// userinfo the log never gave).
struct LeadEvent {
    ServerLineKind kind = ServerLineKind::None; // Userinfo, Kill or Flag
    Obituary obituary;
    int client = -1; // Userinfo: the player; Kill: the killer; Flag: the capturer
    int victim = -1;
    std::string_view name; // Userinfo: the name; Kill: the killer's; Flag: the capturer's
    std::string_view victimName;
};

// A game that begins in the chunk.
struct ChunkGame {
    std::uint64_t start = 0; // its InitGame line's first byte in the file
    std::string_view server, map, timestamp;
    LineDigest digest; // its lines in the chunk, its InitGame line first
    GameEnd end = GameEnd::Open;
};

class ServerChunk {
public:
    // The game under way when the chunk began: its lines up to the chunk's first InitGame or
    // ShutdownGame line (all of them, where there is none).
    std::vector<LeadEvent> lead;
    LineDigest leadDigest;
    GameEnd leadEnd = GameEnd::Open;
    // The games begun in the chunk, in order; game i is section i of `sections`.
    std::vector<ChunkGame> games;
    SectionCounter sections;
    // The players' names of the chunk's last game at the chunk's end, where that game goes on.
    std::vector<std::pair<int, std::string_view>> names;

    // Counts the lines of text[from, to) (text[0] being byte `offset` of the file), forgetting
    // the chunk before. Runs on any thread: it only reads the text.
    void Count(std::string_view text, std::size_t from, std::size_t to, std::uint64_t offset);
    // Points what was counted at copies of the text it names, for the text to go: the sections
    // of every game, or of the one that goes on past the chunk alone.
    void KeepText(bool wholeGames);

private:
    // The names of the current game's players by client number, as its userinfo lines gave them
    // in the chunk (an empty name is none given), and their places in its section once found.
    static constexpr std::uint32_t NoPlace = 0xFFFFFFFF;
    std::vector<std::string_view> known_;
    std::vector<std::uint32_t> places_;
    TextArena kept_;
};

} // namespace fragtally

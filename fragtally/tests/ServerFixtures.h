// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Server-log lines as a game module writes them, a generated log of every kind of them, the
// games of a log as the rules read it line by line, and the real logs recorded with ioq3ded.

#include "fragtally/core/GameIdentity.h"
#include "fragtally/core/ServerLog.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace fragtally::testing {

// A real server log of tests/data/server: "dm/games.log", "ctf/games.log" ...
std::filesystem::path ServerFixture(std::string_view name);

std::string InitGameLine(std::string_view server, std::string_view map, std::string_view timestamp);
std::string UserinfoLine(int client, std::string_view name);
// "Kill: K V M: KNAME killed VNAME by MEANS", the names as the line spells them.
std::string ServerKillLine(int killer, int victim, std::string_view means,
                           std::string_view killerName, std::string_view victimName);
std::string CaptureFlagLine(int client, std::string_view name, bool blueFlag);
inline constexpr std::string_view ShutdownLine = "ShutdownGame:";

// Some `bytes` bytes of a server log with the game's clock: games long and short, many spanning
// chunks, players who change their names within a game (also across a chunk's end), kills by
// every means and by the world, captures, chatter, lines cut short, games the server ended
// without a ShutdownGame line, and a game still under way at the end.
std::string MixedServerLog(unsigned seed, std::size_t bytes);

// A game of a log as the rules read it line by line (ReadServerLine, ObituaryOf and the free
// counting functions, one line after the other): its Shape (LogFixtures.h) and its identity.
struct PlainServerGame {
    std::string shape;
    GameIdentity identity;
    bool operator==(const PlainServerGame&) const = default;
};
// The ended games with players of `log`, from byte `from` on.
std::vector<PlainServerGame> PlainServerGames(std::string_view log, std::size_t from = 0);

// Records what a read of a server log hands on. A batched sink has the whole games of a chunk
// finished on the worker threads.
struct RecordingServerSink : ServerSink {
    std::vector<PlainServerGame> games;
    bool batched = false;
    std::unique_ptr<ServerBatch> MakeBatch() override;
    platform::Status OnServerGame(const GameIdentity& identity, const GameSection& game) override;
};

// Reads the whole of the log file at `path` from byte `from` with ReadServerLog.
std::vector<PlainServerGame> ReadServerGames(const std::filesystem::path& path,
                                             std::uint64_t from = 0,
                                             std::uint64_t* resumeAt = nullptr,
                                             bool batched = false);

} // namespace fragtally::testing

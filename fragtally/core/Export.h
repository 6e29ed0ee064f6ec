// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// `fragtally export`: every stored game (or a run of them) in one go, for other programs. Read
// and written a game at a time, so that memory stays the same however many games there are.
//
// NDJSON: one game a line, {"game":N,"server":...,"map":...,"timestamp":...,"players":[{"name":...,
// "kills":{...},"suicides":{...}}],"pairs":[{"killer":...,"victim":...,"kills":N}]}, the server,
// map and timestamp only where a server's log told them; texts as UTF-8, as the json format has
// them. CSV (the log's bytes, as the csv format has them) as two tables: one row per game and
// player (game, server, map, timestamp, name, the 19 counters), and one per game, killer and
// victim who met (game, killer, victim, kills), each with its title row.
//
// The games are read one at a time; what is held whole is the list of the identities of the games
// that came from servers' logs, a few dozen bytes each.

#include "fragtally/core/GameStore.h"
#include "platform/Result.h"

#include <cstdint>
#include <functional>
#include <string_view>

namespace fragtally {

// Takes the next piece of the output.
using ExportSink = std::function<platform::Status(std::string_view bytes)>;

// The games numbered `first` to `last` that are stored (numbers from 1); check the store's
// Damage() afterwards.
platform::Status ExportNdjson(GameStore& store, std::int32_t first, std::int32_t last,
                              const ExportSink& out);
platform::Status ExportCsv(GameStore& store, std::int32_t first, std::int32_t last,
                           const ExportSink& players, const ExportSink& pairs);

} // namespace fragtally

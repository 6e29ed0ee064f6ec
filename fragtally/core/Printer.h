// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How the command line prints what a sub-command found: as a text table for people, or as CSV
// or JSON for other programs. One printer per format, each in a file of its own.

#include "fragtally/core/GameStore.h"
#include "fragtally/core/LogSources.h"
#include "fragtally/core/Records.h"
#include "fragtally/core/Tally.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace fragtally {

enum class Format { Text, Csv, Json };

// A log the passes read, and its size now: none where it is gone.
struct ListedSource {
    LogSource source;
    std::optional<std::uint64_t> size;
};

// The format a --format value names: "text", "csv" or "json".
std::optional<Format> FormatNamed(std::string_view name);

class Printer {
public:
    virtual ~Printer() = default;
    // Game n of the `count` stored games: every player's counters, and who killed whom.
    virtual void PrintGame(std::int32_t n, std::int32_t count, const PlayerIndex& game) = 0;
    // The lifetime totals of `name` over the `count` stored games.
    virtual void PrintTotals(const std::string& name, std::int32_t count, const Totals& totals) = 0;
    // The kills and deaths of `name` in each of the stored games he played.
    virtual void PrintTrends(const std::string& name, std::int32_t count,
                             const std::vector<TrendPoint>& points) = 0;
    // Every log the passes read: how far, and how many games it gave.
    virtual void PrintSources(const std::vector<ListedSource>& sources) = 0;
};

std::unique_ptr<Printer> MakePrinter(Format format, std::ostream& out);

std::unique_ptr<Printer> MakeTextPrinter(std::ostream& out);
std::unique_ptr<Printer> MakeCsvPrinter(std::ostream& out);
std::unique_ptr<Printer> MakeJsonPrinter(std::ostream& out);

} // namespace fragtally

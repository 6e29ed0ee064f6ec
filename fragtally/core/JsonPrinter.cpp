// SPDX-License-Identifier: GPL-3.0-or-later
// JSON, one object on one line. Names are bytes in the game's 8-bit code page; JSON carries them
// as UTF-8.

#include "fragtally/core/Encodings.h"
#include "fragtally/core/Printer.h"

namespace fragtally {

namespace {

class JsonPrinter : public Printer {
public:
    explicit JsonPrinter(std::ostream& out) : out_(out) {}

    void PrintGame(std::int32_t n, std::int32_t count, const PlayerIndex& game) override {
        std::string players, victims;
        ForEachPlayer(game, [&](const PlayerEntry& entry) {
            const bool first = players.empty();
            players += (first ? "{\"name\":" : ",{\"name\":") + JsonString(entry.Name) + "," +
                       JsonCounters(entry.Kills, entry.Suicides) + "}";
            victims += first ? "[" : ",[";
            bool firstVictim = true;
            ForEachVictim(entry, [&](const VictimEntry& victim) {
                victims += (firstVictim ? "" : ",") + std::to_string(victim.Count);
                firstVictim = false;
            });
            victims += "]";
        });
        out_ << "{\"game\":" << n << ",\"games\":" << count << ",\"players\":[" << players
             << "],\"victims\":[" << victims << "]}\n";
    }

    void PrintTotals(const std::string& name, std::int32_t count, const Totals& totals) override {
        out_ << "{\"name\":" << JsonString(name) << ",\"games\":" << count << ","
             << JsonCounters(totals.Kills, totals.Suicides) << "}\n";
    }

    void PrintTrends(const std::string& name, std::int32_t count,
                     const std::vector<TrendPoint>& points) override {
        out_ << "{\"name\":" << JsonString(name) << ",\"games\":" << count << ",\"trends\":[";
        for (std::size_t i = 0; i < points.size(); ++i)
            out_ << (i ? "," : "") << "{\"game\":" << points[i].game
                 << ",\"kills\":" << points[i].kills << ",\"deaths\":" << points[i].deaths << "}";
        out_ << "]}\n";
    }

private:
    std::ostream& out_;
};

} // namespace

std::unique_ptr<Printer> MakeJsonPrinter(std::ostream& out) {
    return std::make_unique<JsonPrinter>(out);
}

} // namespace fragtally

// SPDX-License-Identifier: GPL-3.0-or-later
// JSON, one object on one line. Names are bytes in the game's 8-bit code page; JSON carries them
// as UTF-8.

#include "fragtally/core/Printer.h"
#include "platform/CodePage.h"

namespace fragtally {

namespace {

void AppendUtf8(std::string& out, std::uint32_t code) {
    if (code < 0x80) {
        out.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
        out.push_back(static_cast<char>(0xC0 | code >> 6));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xE0 | code >> 12));
        out.push_back(static_cast<char>(0x80 | (code >> 6 & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
}

std::string JsonString(std::string_view bytes) {
    std::string out = "\"";
    for (char c : bytes) {
        auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20) {
            static constexpr char Hex[] = "0123456789abcdef";
            out += "\\u00";
            out += Hex[byte >> 4];
            out += Hex[byte & 0xF];
        } else {
            AppendUtf8(out, platform::Cp1252ToUnicode(byte));
        }
    }
    return out + "\"";
}

// The counters by their titles; the suicides in the window's order.
std::string JsonCounters(const KillCounters& kills, const SuicideCounters& suicides) {
    std::string out = "\"kills\":{";
    for (std::size_t i = 0; i < KillCount; ++i)
        out += (i ? "," : "") + JsonString(KillTitles[i]) + ":" + std::to_string(kills[i]);
    out += "},\"suicides\":{";
    for (std::size_t i = 0; i < SuicideCount; ++i)
        out += (i ? "," : "") + JsonString(SuicideTitles[SuicideColumns[i]]) + ":" +
               std::to_string(suicides[SuicideColumns[i]]);
    return out + "}";
}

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

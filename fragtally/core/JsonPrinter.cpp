// SPDX-License-Identifier: GPL-3.0-or-later
// JSON, one object on one line. Names are bytes in the game's 8-bit code page; JSON carries them
// as UTF-8.

#include "fragtally/core/Encodings.h"
#include "fragtally/core/Printer.h"

namespace fragtally {

namespace {

// A path as the system spells it, mostly UTF-8: passed on as it is where it is UTF-8, a byte at a
// time from the game's code page where it is not.
std::string JsonPath(std::string_view bytes) {
    std::string out = "\"";
    for (std::size_t i = 0; i < bytes.size();) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        // The top bits of the first byte tell how long a sequence claims to be: 0xC3 >> 5 is 6, so
        // two bytes. A byte that cannot start one, such as 0xA9, gets 0.
        std::size_t length = byte < 0x80       ? 1
                             : byte >> 5 == 6  ? 2
                             : byte >> 4 == 14 ? 3
                             : byte >> 3 == 30 ? 4
                                               : 0;
        // A sequence that runs past the end, or holds a byte not of the form 10xxxxxx, falls back
        // to 0; that also ends the loop.
        for (std::size_t k = 1; length > 1 && k < length; ++k)
            if (i + k >= bytes.size() || static_cast<unsigned char>(bytes[i + k]) >> 6 != 2)
                length = 0;
        // Only sequences of two bytes and more are copied raw. ASCII takes the way below, so that
        // JsonString deals with quotes and backslashes.
        if (length > 1) {
            out.append(bytes.substr(i, length));
            i += length;
            continue;
        }
        const std::string one = JsonString(bytes.substr(i, 1));
        // Drops the quotes that JsonString puts around its text: of "a" with its quotes, three
        // bytes, the one at index 1 is taken.
        out.append(one, 1, one.size() - 2);
        ++i;
    }
    return out + "\"";
}

class JsonPrinter : public Printer {
public:
    explicit JsonPrinter(std::ostream& out) : out_(out) {}

    void PrintGame(std::int32_t n, std::int32_t count, const PlayerIndex& game) override {
        std::string players, victims;
        // One walk fills both strings, so the n-th row of victims belongs to the n-th player. Two
        // players, the first with counts 2 and 1 and the second with none, give [2,1],[].
        ForEachPlayer(game, [&](const PlayerEntry& entry) {
            const bool first = players.empty();
            players += (first ? "{\"name\":" : ",{\"name\":") + JsonString(entry.Name) + "," +
                       JsonCounters(entry.Kills, entry.Suicides) + "}";
            victims += first ? "[" : ",[";
            // A flag of its own, because victims already holds the row's bracket and cannot be
            // tested for empty as players is.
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

    void PrintSources(const std::vector<ListedSource>& sources) override {
        out_ << "{\"sources\":[";
        for (std::size_t i = 0; i < sources.size(); ++i) {
            const LogSource& s = sources[i].source;
            const bool server = s.kind == SourceKind::Server;
            // A log whose size is not known gets null rather than 0, which would read as an empty
            // file.
            out_ << (i ? "," : "") << "{\"log\":" << JsonPath(s.path) << ",\"kind\":\""
                 << (server ? "server" : "console") << "\",\"read\":" << s.read
                 << ",\"size\":" << (sources[i].size ? std::to_string(*sources[i].size) : "null")
                 << ",\"games\":" << s.games;
            if (!server) out_ << ",\"archivedAs\":" << JsonPath(s.archivedAs);
            out_ << "}";
        }
        out_ << "]}\n";
    }

private:
    // Held by reference: the stream must outlive the printer.
    std::ostream& out_;
};

} // namespace

std::unique_ptr<Printer> MakeJsonPrinter(std::ostream& out) {
    return std::make_unique<JsonPrinter>(out);
}

} // namespace fragtally

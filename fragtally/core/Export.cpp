// SPDX-License-Identifier: GPL-3.0-or-later
#include "fragtally/core/Export.h"

#include "fragtally/core/Encodings.h"
#include "fragtally/core/GameIdentity.h"
#include "fragtally/core/Tables.h"

namespace fragtally {

namespace {

// Output goes on in pieces of about this size: few writes, and little held at any time.
constexpr std::size_t Piece = 1 << 16;

// Text gathered for a sink and handed on a piece at a time.
class Buffered {
public:
    // The sink is held by reference and must outlive this object.
    explicit Buffered(const ExportSink& sink) : sink_(sink) {}
    std::string& Text() { return text_; }
    // Success with nothing handed on means there was too little text yet. The text is dropped even
    // when the sink fails, so no piece is offered twice.
    platform::Status Flush(bool always = false) {
        if (text_.empty() || (!always && text_.size() < Piece)) return {};
        platform::Status status = sink_(text_);
        text_.clear();
        return status;
    }

private:
    const ExportSink& sink_;
    std::string text_;
};

// Visits the games with their identities (null where none is known), handing each sink its
// pieces; stops at the first that fails.
template <class Visit>
platform::Status EachGame(GameStore& store, std::int32_t first, std::int32_t last,
                          std::initializer_list<Buffered*> outs, const Visit& visit) {
    // A failure here ends the export before a sink has been given anything.
    auto identities = ReadGameIdentities(store.GamesPath().parent_path(), last);
    if (!identities) return platform::Failure{identities.error()};
    auto next = identities->begin(); // both lists are in the order of the games
    platform::Status status;
    platform::Status read =
        store.ForEachGame(first, last, [&](std::int32_t n, const RecordView& record) {
            // The visitor has no way to end the store's loop, so after a failed sink the remaining
            // games are passed over without being formatted.
            if (!status) return;
            // `next` only moves forward. With identities for games 2 and 5, game 3 moves it to 5,
            // gets null because 5 is not 3, and leaves it waiting for game 5.
            while (next != identities->end() && next->game < n)
                ++next;
            visit(n, record,
                  next != identities->end() && next->game == n ? &next->identity : nullptr);
            // Flushed between games, never within one, so a piece ends with a whole game's lines.
            // Once one sink has failed, the others get nothing more.
            for (Buffered* out : outs)
                if (status) status = out->Flush();
        });
    if (!read) return read;
    // The last pieces are usually shorter than Piece, so they have to be forced out.
    for (Buffered* out : outs)
        if (status) status = out->Flush(true);
    return status;
}

// Adds no line end: the caller may append more cells to the same row, as the counters are in
// ExportCsv.
void CsvRow(std::string& out, std::initializer_list<std::string_view> cells) {
    bool first = true;
    for (std::string_view cell : cells) {
        if (!first) out += ',';
        out += CsvField(cell);
        first = false;
    }
}

} // namespace

platform::Status ExportNdjson(GameStore& store, std::int32_t first, std::int32_t last,
                              const ExportSink& out) {
    Buffered lines(out);
    auto visit = [&](std::int32_t n, const RecordView& record, const GameIdentity* identity) {
        std::string& line = lines.Text();
        line += "{\"game\":" + std::to_string(n);
        if (identity)
            line += ",\"server\":" + JsonString(identity->server) +
                    ",\"map\":" + JsonString(identity->map) +
                    ",\"timestamp\":" + JsonString(identity->timestamp);
        line += ",\"players\":[";
        for (std::size_t p = 0; p < record.Players(); ++p) {
            const Totals row = record.Row(p);
            line += (p ? ",{\"name\":" : "{\"name\":") + JsonString(record.Name(p)) + "," +
                    JsonCounters(row.Kills, row.Suicides) + "}";
        }
        line += "],\"pairs\":[";
        // The comma cannot be told from `p` and `v`, because pairs without kills are skipped and
        // the first one written may lie anywhere in the square.
        bool firstPair = true;
        for (std::size_t p = 0; p < record.Players(); ++p)
            for (std::size_t v = 0; v < record.Players(); ++v) {
                const std::int32_t kills = record.Victim(p, v);
                if (kills == 0) continue;
                line += (firstPair ? "{\"killer\":" : ",{\"killer\":") +
                        JsonString(record.Name(p)) + ",\"victim\":" + JsonString(record.Name(v)) +
                        ",\"kills\":" + std::to_string(kills) + "}";
                firstPair = false;
            }
        line += "]}\n";
    };
    return EachGame(store, first, last, {&lines}, visit);
}

platform::Status ExportCsv(GameStore& store, std::int32_t first, std::int32_t last,
                           const ExportSink& players, const ExportSink& pairs) {
    Buffered playerRows(players), pairRows(pairs);
    // The title rows wait in the buffers like other text, so an export that finds no games still
    // writes them in the final flush.
    playerRows.Text() = "Game,Server,Map,Timestamp,Name";
    for (const std::string& title : CounterTitles())
        playerRows.Text() += "," + CsvField(title);
    playerRows.Text() += "\r\n";
    pairRows.Text() = "Game,Killer,Victim,Kills\r\n";
    auto visit = [&](std::int32_t n, const RecordView& record, const GameIdentity* identity) {
        const std::string game = std::to_string(n);
        // A game without an identity still gets its server, map and timestamp cells, which keeps
        // the name in the fifth column.
        const GameIdentity none;
        const GameIdentity& where = identity ? *identity : none;
        for (std::size_t p = 0; p < record.Players(); ++p) {
            const Totals row = record.Row(p);
            std::string& out = playerRows.Text();
            CsvRow(out, {game, where.server, where.map, where.timestamp, record.Name(p)});
            for (std::int32_t value : CounterValues(row.Kills, row.Suicides))
                out += "," + std::to_string(value);
            out += "\r\n";
        }
        for (std::size_t p = 0; p < record.Players(); ++p)
            for (std::size_t v = 0; v < record.Players(); ++v) {
                const std::int32_t kills = record.Victim(p, v);
                // The square has a cell for each killer and victim; leaving out the zeros keeps
                // only those who met, so 10 players give at most 100 rows.
                if (kills == 0) continue;
                CsvRow(pairRows.Text(),
                       {game, record.Name(p), record.Name(v), std::to_string(kills)});
                pairRows.Text() += "\r\n";
            }
    };
    return EachGame(store, first, last, {&playerRows, &pairRows}, visit);
}

} // namespace fragtally

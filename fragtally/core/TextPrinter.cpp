// SPDX-License-Identifier: GPL-3.0-or-later
// Tables for people: columns two spaces apart, names to the left, numbers to the right.

#include "fragtally/core/Printer.h"
#include "fragtally/core/Tables.h"

#include <algorithm>

namespace fragtally {

namespace {

// Writes a game, lifetime totals, trends or the list of logs to a stream as plain text. The Print
// methods of TextPrinter write a heading, with Plural choosing the word that fits its count, then
// hand rows of cells to Lay. Lay goes over the rows twice, first to measure the columns and then
// to write them, so a table must be whole before it is laid out.
std::string Plural(std::int64_t n, std::string_view one, std::string_view more) {
    return std::to_string(n) + " " + std::string(n == 1 ? one : more);
}

class TextPrinter : public Printer {
public:
    explicit TextPrinter(std::ostream& out) : out_(out) {}

    void PrintGame(std::int32_t n, std::int32_t count, const PlayerIndex& game) override {
        const Table players = PlayerTable(game);
        // The table's first row holds the titles, so three rows mean 2 players.
        out_ << "Game " << n << " of " << count << ", "
             << Plural(static_cast<std::int64_t>(players.size()) - 1, "player", "players")
             << "\n\n";
        Lay(players);
        out_ << '\n';
        Lay(VictimTable(game));
    }

    void PrintTotals(const std::string& name, std::int32_t count, const Totals& totals) override {
        out_ << "Lifetime totals of " << name << " over "
             << Plural(count, "stored game", "stored games") << "\n\n";
        const std::vector<std::string> titles = CounterTitles();
        const std::vector<std::int32_t> values = CounterValues(totals.Kills, totals.Suicides);
        Table rows;
        for (std::size_t i = 0; i < titles.size(); ++i)
            rows.push_back({titles[i], std::to_string(values[i])});
        Lay(rows);
    }

    void PrintTrends(const std::string& name, std::int32_t count,
                     const std::vector<TrendPoint>& points) override {
        out_ << "Kills and deaths of " << name << " in " << points.size() << " of "
             << Plural(count, "stored game", "stored games") << "\n\n";
        Lay(TrendTable(points));
    }

    void PrintSources(const std::vector<ListedSource>& sources) override {
        out_ << Plural(static_cast<std::int64_t>(sources.size()), "log", "logs") << " read\n";
        if (sources.empty()) return;
        out_ << '\n';
        // A console log's numbered name goes with its path: the table keeps its paths at the left.
        Table rows = SourceTable(sources);
        for (auto& row : rows) {
            // The title row is told by its address and gets no note, but it loses its last cell
            // like the others.
            if (&row != &rows.front() && !row.back().empty())
                row.front() += " (archived as " + row.back() + ")";
            row.pop_back();
        }
        Lay(rows);
    }

private:
    void Lay(const Table& rows) {
        std::vector<std::size_t> widths;
        for (const auto& row : rows)
            for (std::size_t c = 0; c < row.size(); ++c) {
                // Widths grow with the longest row seen, so rows may differ in length. Sizes are
                // in bytes.
                if (widths.size() <= c) widths.push_back(0);
                widths[c] = std::max(widths[c], row[c].size());
            }
        for (const auto& row : rows) {
            std::string line = row.empty() ? std::string() : row[0];
            if (!row.empty()) line.append(widths[0] - row[0].size(), ' ');
            for (std::size_t c = 1; c < row.size(); ++c)
                line += "  " + std::string(widths[c] - row[c].size(), ' ') + row[c];
            // For a line of spaces alone the search gives npos, and npos + 1 wraps to 0, so the
            // whole line is erased.
            line.erase(line.find_last_not_of(' ') + 1); // an empty last cell leaves no spaces
            out_ << line << '\n';
        }
    }

    // Held by reference: the stream must outlive the printer.
    std::ostream& out_;
};

} // namespace

std::unique_ptr<Printer> MakeTextPrinter(std::ostream& out) {
    return std::make_unique<TextPrinter>(out);
}

} // namespace fragtally

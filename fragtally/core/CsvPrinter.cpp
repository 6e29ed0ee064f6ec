// SPDX-License-Identifier: GPL-3.0-or-later
// CSV as spreadsheets read it: a title row, CR LF line ends, fields quoted only where they hold
// a comma, a quote or a line end. Names are the log's bytes.

#include "fragtally/core/Encodings.h"
#include "fragtally/core/Printer.h"
#include "fragtally/core/Tables.h"

namespace fragtally {

namespace {

class CsvPrinter : public Printer {
public:
    explicit CsvPrinter(std::ostream& out) : out_(out) {}

    // The players, an empty line, then the square.
    void PrintGame(std::int32_t, std::int32_t, const PlayerIndex& game) override {
        Lay(PlayerTable(game));
        out_ << "\r\n";
        Lay(VictimTable(game));
    }

    void PrintTotals(const std::string& name, std::int32_t, const Totals& totals) override {
        Table rows{{"Name"}, {name}};
        for (std::string& title : CounterTitles())
            rows[0].push_back(std::move(title));
        for (std::int32_t value : CounterValues(totals.Kills, totals.Suicides))
            rows[1].push_back(std::to_string(value));
        Lay(rows);
    }

    void PrintTrends(const std::string&, std::int32_t,
                     const std::vector<TrendPoint>& points) override {
        Lay(TrendTable(points));
    }

    void PrintSources(const std::vector<ListedSource>& sources) override {
        Lay(SourceTable(sources));
    }

private:
    void Lay(const Table& rows) {
        for (const auto& row : rows) {
            for (std::size_t c = 0; c < row.size(); ++c)
                out_ << (c ? "," : "") << CsvField(row[c]);
            out_ << "\r\n";
        }
    }

    std::ostream& out_;
};

} // namespace

std::unique_ptr<Printer> MakeCsvPrinter(std::ostream& out) {
    return std::make_unique<CsvPrinter>(out);
}

} // namespace fragtally

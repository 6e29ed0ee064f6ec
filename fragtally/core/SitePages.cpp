// SPDX-License-Identifier: GPL-3.0-or-later
#include "fragtally/core/SitePages.h"

#include "fragtally/core/Html.h"
#include "fragtally/core/Percent.h"
#include "fragtally/core/Tables.h"
#include "game/ColourCodes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

namespace fragtally {

namespace {

// Turns the gathered SiteData and single game records into the text of the site's pages, its style
// sheet and their paths. Each page function makes a Page, which writes the head, appends its
// tables to the string from Out, and ends with Finish. Nothing here touches the disk or keeps
// state between calls apart from the column titles, built once. Links and file names come from the
// same path functions and NameSlug, so these must agree for a link to find its page. Sorting
// breaks ties by name, which keeps the order settled when figures are equal.
constexpr std::size_t RivalsShown = 10;
constexpr std::size_t ChartPoints = 200; // more games than this are averaged in groups
constexpr std::size_t ChartDots = 60;    // up to this many points, each is a dot and a link

// The players' table: the name, then the figures a clan compares by, then the 19 counters.
enum Column : std::size_t { NameColumn, GamesColumn, KillsColumn, DeathsColumn, FirstCounter };
// Column numbers from FirstCounter on are the kill counters, then the suicides; ColumnTitles and
// ColumnValue must both keep to this order.
constexpr std::size_t ColumnCount = std::size_t{FirstCounter} + KillCount + SuicideCount;
// Most kills first: the order that index.html shows.
const IndexOrder FirstOrder{KillsColumn, false};

std::string Number(std::int64_t n) {
    return std::to_string(n);
}

std::string Plural(std::int64_t n, std::string_view one, std::string_view more) {
    return Number(n) + " " + std::string(n == 1 ? one : more);
}

// The name as the game shows it, its colour codes taken out.
std::string VisibleName(std::string_view name) {
    std::string visible;
    for (const game::ColourRun& run : game::ColourRuns(name))
        visible += run.text;
    return visible.empty() ? std::string("(no name)") : visible;
}

const std::vector<std::string>& ColumnTitles() {
    // Built on the first call and then shared; the language makes this initialization happen once
    // even with several threads. The four fixed titles must match the Column enum.
    static const std::vector<std::string> titles = [] {
        std::vector<std::string> all{"Player", "Games", "Kills", "Deaths"};
        for (std::string& title : CounterTitles())
            all.push_back(std::move(title));
        return all;
    }();
    return titles;
}

// "machine-gun", "plasma-self": a column's title as a file name.
std::string ColumnSlug(std::size_t column) {
    // A run of other characters becomes one dash, and none stays at either end: "Plasma (self)"
    // would give "plasma-self". Titles must stay different after this, or two sorted pages would
    // get the same path.
    std::string slug;
    for (char c : ColumnTitles()[column]) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
            slug += c;
        else if (!slug.empty() && slug.back() != '-')
            slug += '-';
    }
    while (!slug.empty() && slug.back() == '-')
        slug.pop_back();
    return slug;
}

// Not for NameColumn, which has no figure: it would fall through to the subtraction below and wrap
// around to a huge index. IndexPage compares names on its own.
std::int64_t ColumnValue(const SitePlayer& player, std::size_t column) {
    switch (column) {
    case GamesColumn:
        return static_cast<std::int64_t>(player.games.size());
    case KillsColumn:
        return player.kills;
    case DeathsColumn:
        return player.deaths;
    default:
        break;
    }
    // Counts from the first counter: column 4 is counter 0, and counter KillCount is the first
    // suicide.
    const std::size_t counter = column - FirstCounter;
    if (counter < KillCount) return player.lifetime.Kills[counter];
    // Suicides are shown in the order of SuicideColumns, not in the order they are stored.
    return player.lifetime.Suicides[SuicideColumns[counter - KillCount]];
}

// A page: its head, the site's title above, the footer below. `root` leads from the page's
// folder to the site's.
class Page {
public:
    // `root` is empty for pages at the top of the site and "../" for those in players or games. An
    // empty title leaves the site's title alone, without the dash.
    Page(const SiteLook& look, std::string_view root, std::string_view title) : look_(look) {
        out_ += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\"/>\n"
                "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\"/>\n"
                "<title>";
        AppendHtml(out_, title);
        if (!title.empty()) out_ += " - ";
        AppendHtmlUtf8(out_, look.title);
        out_ += "</title>\n<link rel=\"stylesheet\" href=\"";
        out_ += root;
        out_ += "style.css\"/>\n</head>\n<body>\n<header><a class=\"site\" href=\"";
        out_ += root;
        out_ += "index.html\">";
        AppendHtmlUtf8(out_, look.title);
        out_ += "</a></header>\n";
    }
    std::string& Out() { return out_; }
    std::string Finish() {
        out_ += "<footer>Written by fragtally ";
        AppendHtmlUtf8(out_, look_.version);
        out_ += "</footer>\n</body>\n</html>\n";
        // Moves the text out, so Finish is called once, last, and the string from Out is not used
        // after it.
        return std::move(out_);
    }

private:
    // Held by reference: the SiteLook must outlive the Page.
    const SiteLook& look_;
    std::string out_;
};

// Zeros get a class of their own, which the style sheet dims so that the other figures stand out.
void Cell(std::string& out, std::int64_t value) {
    out += value == 0 ? "<td class=\"z\">0</td>" : "<td>" + Number(value) + "</td>";
}

// The class "n" keeps the name column in view while a wide table scrolls sideways.
void NameCell(std::string& out, std::string_view name, std::string_view href) {
    out += "<td class=\"n\">";
    AppendName(out, name, href);
    out += "</td>";
}

// Leaves the table open at its head. TitleCells, or a head written by the caller, must then open
// the tbody that CloseTable closes.
void OpenTable(std::string& out, std::string_view kind = {}) {
    out += "<div class=\"scroll\"><table";
    if (!kind.empty()) out += " class=\"" + std::string(kind) + "\"";
    out += ">\n";
}

void CloseTable(std::string& out) {
    out += "</tbody>\n</table></div>\n";
}

// An empty `first` leaves out the left-aligned name column, for tables made of figures only.
void TitleCells(std::string& out, std::string_view first, const std::vector<std::string>& titles) {
    out += "<thead><tr>";
    if (!first.empty()) out += "<th class=\"n\">" + Html(first) + "</th>";
    for (const std::string& title : titles)
        out += "<th>" + Html(title) + "</th>";
    out += "</tr></thead>\n<tbody>\n";
}

// A lifetime grid as the window shows it: the kill counters with each one's share under it,
// then the suicides in the window's order.
void LifetimeGrid(std::string& out, const Totals& totals) {
    OpenTable(out);
    TitleCells(out, {}, {KillTitles.begin(), KillTitles.end()});
    out += "<tr>";
    for (std::int32_t kills : totals.Kills)
        Cell(out, kills);
    out += "</tr>\n<tr class=\"share\">";
    // The shares are taken of KillTotal, not of a sum made here.
    const std::int64_t total = KillTotal(totals.Kills);
    for (std::int32_t kills : totals.Kills)
        out += "<td>" + PercentText(kills, total, ".") + "</td>";
    out += "</tr>\n";
    CloseTable(out);
    std::vector<std::string> suicides;
    suicides.reserve(SuicideCount);
    // Titles and cells both go through SuicideColumns, so each figure stands under its own title.
    for (Suicide s : SuicideColumns)
        suicides.emplace_back(SuicideTitles[s]);
    OpenTable(out);
    TitleCells(out, {}, suicides);
    out += "<tr>";
    for (Suicide s : SuicideColumns)
        Cell(out, totals.Suicides[s]);
    out += "</tr>\n";
    CloseTable(out);
}

std::string Decimal(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    std::string s = text;
    // A whole number loses its ".0": 12.0 gives "12" and 12.5 stays "12.5".
    if (s.size() > 2 && s.compare(s.size() - 2, 2, ".0") == 0) s.resize(s.size() - 2);
    return s;
}

// A step for about `wanted` lines over `top`: 1, 2 or 5 times a power of ten.
double GridStep(double top, int wanted) {
    // Never below 1, as kills are whole numbers. For a top of 130 and 4 lines, raw is 32.5 and
    // power 10; 10 and 20 are too small, so the step is 50.
    const double raw = std::max(1.0, top / wanted);
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (double factor : {1.0, 2.0, 5.0})
        if (factor * power >= raw) return factor * power;
    // Reached when raw is more than 5 times the power: a top of 37 gives raw 9.25 and power 1, so
    // the step is 10.
    return 10 * power;
}

// His kills and deaths game after game, as lines over a grid; many games are averaged in groups
// so that the chart stays a few kilobytes.
void Chart(std::string& out, const std::vector<TrendPoint>& games) {
    struct Point {
        double kills = 0, deaths = 0;
        std::int32_t first = 0, last = 0;
    };
    // Rounded up, so there are never more than ChartPoints points: 450 games give (450 + 199) /
    // 200 = 3 games to a point and 150 points. The list must not be empty, since the labels below
    // read the first point; PlayerPage checks this.
    const std::size_t group = (games.size() + ChartPoints - 1) / ChartPoints;
    std::vector<Point> points;
    for (std::size_t i = 0; i < games.size(); i += group) {
        // The last group may be shorter, so the averages divide by end - i and not by group.
        const std::size_t end = std::min(games.size(), i + group);
        Point point{0, 0, games[i].game, games[end - 1].game};
        for (std::size_t j = i; j < end; ++j) {
            point.kills += static_cast<double>(games[j].kills);
            point.deaths += static_cast<double>(games[j].deaths);
        }
        point.kills /= static_cast<double>(end - i);
        point.deaths /= static_cast<double>(end - i);
        points.push_back(point);
    }
    // Starts at 1 so that a player with no kills and no deaths still gets a scale, and y never
    // divides by zero.
    double top = 1;
    for (const Point& point : points)
        top = std::max({top, point.kills, point.deaths});
    const double step = GridStep(top, 4);
    // Rounded up to a whole step so that the highest grid line is the top edge: 37 with step 10
    // becomes 40.
    top = std::ceil(top / step) * step;

    // These must match the viewBox written below. The margins leave room for the figures on the
    // left and the game numbers underneath.
    constexpr double Width = 800, Height = 260, Left = 44, Right = 12, Top = 12, Bottom = 30;
    const auto x = [&](std::size_t i) {
        // A single point goes in the middle, at 416; the formula below would divide by zero.
        if (points.size() == 1) return (Left + Width - Right) / 2;
        return Left + (Width - Left - Right) * static_cast<double>(i) /
                          static_cast<double>(points.size() - 1);
    };
    // SVG counts downwards, so the value is turned over: 0 lies at 230 and `top` at 12.
    const auto y = [&](double value) { return Top + (Height - Top - Bottom) * (1 - value / top); };
    // Tenths are fine enough for the drawing and keep the text short.
    const auto at = [](double value) { return Decimal(std::round(value * 10) / 10); };

    out += "<svg class=\"chart\" viewBox=\"0 0 800 260\" role=\"img\" aria-label=\"Kills and "
           "deaths per game\">\n";
    // The half step of slack keeps the top line from being lost to floating-point rounding. A top
    // of 40 with step 10 draws five lines, 0 to 40.
    for (int k = 0; k * step <= top + step / 2; ++k) {
        const double line = k * step;
        out += "<line class=\"grid\" x1=\"" + at(Left) + "\" x2=\"" + at(Width - Right) +
               "\" y1=\"" + at(y(line)) + "\" y2=\"" + at(y(line)) + "\"/>";
        out += "<text class=\"axis\" x=\"" + at(Left - 6) + "\" y=\"" + at(y(line) + 4) +
               "\" text-anchor=\"end\">" + Decimal(line) + "</text>\n";
    }
    out += "<text class=\"axis\" x=\"" + at(x(0)) + "\" y=\"" + at(Height - 8) +
           "\" text-anchor=\"start\">game " + Number(points.front().first) + "</text>";
    // With one point, this label would lie over the first.
    if (points.size() > 1)
        out += "<text class=\"axis\" x=\"" + at(x(points.size() - 1)) + "\" y=\"" + at(Height - 8) +
               "\" text-anchor=\"end\">game " + Number(points.back().last) + "</text>";
    out += "\n";
    // A pointer to member picks the field, so one loop draws both lines; its letter is the class
    // the style sheet colours by.
    for (const auto& [kind, value] :
         {std::pair{"k", &Point::kills}, std::pair{"d", &Point::deaths}}) {
        out += "<polyline class=\"";
        out += kind;
        out += "\" points=\"";
        for (std::size_t i = 0; i < points.size(); ++i)
            out += (i ? " " : "") + at(x(i)) + "," + at(y(points[i].*value));
        out += "\"/>\n";
    }
    // Averaging starts above 200 games and then leaves more than 100 points, so with 60 or fewer
    // each point is one game. That is why the link and the rounded counts below are exact.
    if (points.size() <= ChartDots) {
        for (std::size_t i = 0; i < points.size(); ++i) {
            const Point& point = points[i];
            // The chart stands on a player's page, one folder down, hence the "../".
            out += "<a href=\"../" + GamePagePath(point.first) + "\"><title>Game " +
                   Number(point.first) + ": " + Plural(std::llround(point.kills), "kill", "kills") +
                   ", " + Plural(std::llround(point.deaths), "death", "deaths") + "</title>";
            for (const auto& [kind, value] :
                 {std::pair{"k", point.kills}, std::pair{"d", point.deaths}})
                out += std::string("<circle class=\"") + kind + "\" cx=\"" + at(x(i)) + "\" cy=\"" +
                       at(y(value)) + "\" r=\"4\"/>";
            out += "</a>\n";
        }
    }
    out += "</svg>\n<p class=\"legend\"><span class=\"k\">kills</span> and <span "
           "class=\"d\">deaths</span> in each of his games";
    // The number is the full group size; the last point may cover fewer games.
    if (group > 1)
        out +=
            "; each point is the average of " + Number(static_cast<std::int64_t>(group)) + " games";
    out += "</p>\n";
}

// "Map oa_dm2, server ^3Frag^7Yard, started 2026-12-21 19:57:58", of what the log told.
void Where(std::string& out, const GameIdentity& identity) {
    // Does two jobs: while it is empty, the part being written is the first and gets a capital
    // letter.
    std::string sep;
    out += "<p class=\"where\">";
    if (!identity.map.empty()) {
        out += "Map <b>" + Html(identity.map) + "</b>";
        sep = ", ";
    }
    if (!identity.server.empty()) {
        out += sep + (sep.empty() ? "Server " : "server ");
        AppendName(out, identity.server);
        sep = ", ";
    }
    if (!identity.timestamp.empty())
        out += sep + (sep.empty() ? "Started " : "started ") + Html(identity.timestamp);
    out += "</p>\n";
}

// The others he killed most, or who killed him most.
void Rivals(std::string& out, const SiteData& site,
            std::vector<std::pair<std::uint32_t, std::int64_t>> rivals, std::string_view title) {
    // Works on its own copy of the list, as the parameter is passed by value. Equal counts go by
    // name, so the cut to RivalsShown does not depend on the order of gathering.
    std::sort(rivals.begin(), rivals.end(), [&](const auto& a, const auto& b) {
        if (a.second != b.second) return a.second > b.second;
        return site.players[a.first].name < site.players[b.first].name;
    });
    if (rivals.size() > RivalsShown) rivals.resize(RivalsShown);
    out += "<section class=\"rivals\"><h2>" + Html(title) + "</h2>\n";
    if (rivals.empty()) {
        out += "<p>Nobody.</p></section>\n";
        return;
    }
    OpenTable(out);
    TitleCells(out, "Player", {"Kills"});
    for (const auto& [rival, kills] : rivals) {
        out += "<tr>";
        const std::string& name = site.players[rival].name;
        // No folder in the link, since the page with this table lies in players itself.
        NameCell(out, name, NameSlug(name) + ".html");
        Cell(out, kills);
        out += "</tr>\n";
    }
    CloseTable(out);
    out += "</section>\n";
}

} // namespace

// Gives different names different slugs, even on a file system that ignores case, and uses only
// small letters, digits, '-' and '_'. "Dr.X" becomes "-dr_2e-x". No slash or dot from a name gets
// through, so the page stays in its folder.
std::string NameSlug(std::string_view name) {
    static constexpr char Hex[] = "0123456789abcdef";
    // No other name can give a lone "_", since an underscore in a name becomes "_5f".
    if (name.empty()) return "_";
    std::string slug;
    for (char c : name) {
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
            slug += c;
        } else if (c >= 'A' && c <= 'Z') {
            slug += '-';
            slug += static_cast<char>(c - 'A' + 'a');
        } else {
            // Made unsigned first, as char may be signed and a negative value would index outside
            // Hex.
            const auto byte = static_cast<unsigned char>(c);
            slug += '_';
            slug += Hex[byte >> 4];
            slug += Hex[byte & 0xF];
        }
    }
    return slug;
}

// Counted from the top of the site; pages one folder down put "../" before it.
std::string PlayerPagePath(std::string_view name) {
    return "players/" + NameSlug(name) + ".html";
}

std::string GamePagePath(std::int32_t game) {
    return "games/" + Number(game) + ".html";
}

// Both directions of each column, so every title link on an index page leads to a page in this
// list.
std::vector<IndexOrder> IndexOrders() {
    std::vector<IndexOrder> orders;
    for (std::size_t column = 0; column < ColumnCount; ++column)
        for (bool ascending : {false, true})
            orders.push_back({column, ascending});
    return orders;
}

std::string IndexPagePath(const IndexOrder& order) {
    // The first order lives at index.html alone; no second page is named for it, and title links
    // to that order lead to index.html as well.
    if (order.column == FirstOrder.column && order.ascending == FirstOrder.ascending)
        return "index.html";
    return "sort-" + ColumnSlug(order.column) + (order.ascending ? "-up" : "-down") + ".html";
}

std::string StyleSheet() {
    // The class names here are those the page functions write, so change them together. The name
    // cells need a solid background because other cells slide beneath them, and the even-row rule
    // is repeated for td.n because the general striping selector would otherwise win over it.
    std::string css =
        ":root{color-scheme:dark}\n"
        "body{margin:0 auto;padding:0 12px 24px;max-width:1400px;background:#1b1d21;"
        "color:#e4e4e4;font:15px/1.45 \"DejaVu Sans\",Verdana,sans-serif}\n"
        "header{padding:10px 0;border-bottom:1px solid #33363c}\n"
        "header .site{color:#e8c070;font-weight:bold;text-decoration:none}\n"
        "a{color:#8cb4ff}\n"
        "h1{font-size:1.5em;margin:.5em 0 .2em}\n"
        "h2{font-size:1.15em;margin:1.3em 0 .4em;color:#e8c070}\n"
        "nav{margin:.6em 0}\nnav a{margin-right:1.2em}\n"
        ".scroll{overflow-x:auto;max-width:100%;margin-bottom:.6em}\n"
        "table{border-collapse:collapse;font-variant-numeric:tabular-nums}\n"
        "th,td{padding:3px 8px;border:1px solid #33363c;text-align:right;white-space:nowrap}\n"
        "th{background:#2a2d33;font-weight:600}\n"
        "th a{color:inherit;text-decoration:none}\nth a:hover{text-decoration:underline}\n"
        "th.sorted{background:#3a3f48}\n"
        "tbody tr:nth-child(even) td{background:#22252a}\n"
        "td.z{color:#6b6f76}\n"
        "td.t,th.t{text-align:left}\n"
        ".where .name{font-weight:normal}\n"
        "tr.share td{color:#a8acb3}\n"
        "td.n,th.n{text-align:left;position:sticky;left:0;background:#484848}\n"
        "tbody tr:nth-child(even) td.n{background:#484848}\n"
        "td.self{outline:1px solid #5a5e66}\n"
        ".name{color:#fff;font-weight:bold;text-decoration:none;text-shadow:1px 1px 0 #000}\n"
        "h1 .name{font-size:1.2em}\n"
        "a.name:hover{text-decoration:underline}\n"
        ".rivals{display:inline-block;vertical-align:top;margin-right:2.5em}\n"
        "svg.chart{display:block;width:100%;max-width:900px;height:auto;background:#22252a;"
        "border:1px solid #33363c}\n"
        ".chart .grid{stroke:#3a3f48;stroke-width:1}\n"
        ".chart .axis{fill:#a8acb3;font-size:12px}\n"
        ".chart polyline{fill:none;stroke-width:2}\n"
        ".chart polyline.k,.chart circle.k{stroke:#5fd35f}\n"
        ".chart polyline.d,.chart circle.d{stroke:#ff6b6b}\n"
        ".chart circle{fill:#22252a;stroke-width:2}\n"
        ".legend .k{color:#5fd35f;font-weight:bold}\n.legend .d{color:#ff6b6b;font-weight:bold}\n"
        "footer{margin-top:2.5em;color:#80848b;font-size:.85em}\n"
        "@media (max-width:600px){body{font-size:13px;padding:0 6px 16px}"
        "th,td{padding:2px 5px}}\n";
    // The game's eight colours, for the codes inside names.
    for (const game::Colour& colour : game::Colours) {
        // A rule with six hex digits takes 19 characters and its end mark, well within the 40.
        char rule[40];
        std::snprintf(rule, sizeof rule, ".c%c{color:#%06x}\n", colour.digit,
                      static_cast<unsigned>(colour.rgb));
        css += rule;
    }
    return css;
}

std::string IndexPage(const SiteData& site, const SiteLook& look, const IndexOrder& order) {
    // The index lies at the top, so its root is empty, and with no title of its own it shows the
    // site's alone.
    Page page(look, "", "");
    std::string& out = page.Out();
    out += "<h1>";
    AppendHtmlUtf8(out, look.title);
    out += "</h1>\n<p>" + Plural(site.games, "game", "games") + ", " +
           Plural(static_cast<std::int64_t>(site.players.size()), "player", "players") +
           "</p>\n<h2>Players</h2>\n";

    // Sorts places and not players: site.players stays as it is, and GameSummary::best counts on
    // that order.
    std::vector<std::uint32_t> rows(site.players.size());
    for (std::uint32_t i = 0; i < rows.size(); ++i)
        rows[i] = i;
    std::sort(rows.begin(), rows.end(), [&](std::uint32_t a, std::uint32_t b) {
        const SitePlayer& pa = site.players[a];
        const SitePlayer& pb = site.players[b];
        if (order.column != NameColumn) {
            const std::int64_t va = ColumnValue(pa, order.column);
            const std::int64_t vb = ColumnValue(pb, order.column);
            // Only the figures follow the direction; equal ones are listed A to Z both ways.
            if (va != vb) return order.ascending ? va < vb : va > vb;
            return pa.name < pb.name;
        }
        return order.ascending ? pa.name < pb.name : pa.name > pb.name;
    });

    OpenTable(out, "players");
    out += "<thead><tr>";
    for (std::size_t column = 0; column < ColumnCount; ++column) {
        // A title leads to its column sorted the way one first wants it (names A to Z, figures
        // most first), and, once sorted so, the other way.
        const bool sorted = column == order.column;
        // For a first click, ascending is natural for names only.
        const bool natural = column == NameColumn;
        // On the page with most kills first, the Kills title leads to fewest first, Games to most
        // games first, and Player to A to Z.
        const IndexOrder next{column, sorted ? !order.ascending : natural};
        out += "<th";
        if (column == NameColumn)
            out += sorted ? " class=\"n sorted\"" : " class=\"n\"";
        else if (sorted)
            out += " class=\"sorted\"";
        out += "><a href=\"" + IndexPagePath(next) + "\" title=\"Sort by this column\">" +
               Html(ColumnTitles()[column]);
        // Written as UTF-8 bytes, which is the encoding the page declares.
        if (sorted) out += order.ascending ? " \xE2\x96\xB2" : " \xE2\x96\xBC";
        out += "</a></th>";
    }
    out += "</tr></thead>\n<tbody>\n";
    for (std::uint32_t row : rows) {
        const SitePlayer& player = site.players[row];
        out += "<tr>";
        NameCell(out, player.name, PlayerPagePath(player.name));
        // Starts after the name, which has its own cell, so ColumnValue never gets NameColumn.
        for (std::size_t column = GamesColumn; column < ColumnCount; ++column)
            Cell(out, ColumnValue(player, column));
        out += "</tr>\n";
    }
    CloseTable(out);

    out += "<h2>Latest games</h2>\n";
    if (site.latest.empty()) {
        out += "<p>No game is stored yet.</p>\n";
    } else {
        // Where a server's log told of them, where and when they were played.
        const bool told = std::any_of(site.latest.begin(), site.latest.end(),
                                      [&](const GameSummary& g) { return site.Identity(g.game); });
        OpenTable(out);
        out += "<thead><tr><th>Game</th><th>Players</th><th class=\"n\">Most kills</th>"
               "<th>Kills</th>";
        // The three columns appear when at least one of the listed games has an identity; the rows
        // below test the same flag, so head and cells stay in step.
        if (told) out += "<th class=\"t\">Map</th><th class=\"t\">Server</th><th>Started</th>";
        out += "</tr></thead>\n<tbody>\n";
        for (const GameSummary& game : site.latest) {
            // `best` is a place in site.players, so it must have been gathered together with that
            // list.
            const std::string& best = site.players[game.best].name;
            out += "<tr><td><a href=\"" + GamePagePath(game.game) + "\">" + Number(game.game) +
                   "</a></td>";
            Cell(out, game.players);
            NameCell(out, best, PlayerPagePath(best));
            Cell(out, game.bestKills);
            if (told) {
                // May be null for this game even when others have one; its cells are then left
                // empty to keep the row complete.
                const GameIdentity* identity = site.Identity(game.game);
                out += "<td class=\"t\">" + (identity ? Html(identity->map) : "") +
                       "</td><td class=\"t\">";
                if (identity && !identity->server.empty()) AppendName(out, identity->server);
                out += "</td><td>" + (identity ? Html(identity->timestamp) : "") + "</td>";
            }
            out += "</tr>\n";
        }
        CloseTable(out);
    }
    return page.Finish();
}

std::string PlayerPage(const SiteData& site, const SiteLook& look, const SitePlayer& player) {
    // The title element takes plain text, so the colour codes are dropped there; the heading below
    // gets the name through AppendName.
    Page page(look, "../", VisibleName(player.name));
    std::string& out = page.Out();
    out += "<h1>";
    AppendName(out, player.name);
    out += "</h1>\n<p>" + Plural(static_cast<std::int64_t>(player.games.size()), "game", "games");
    if (!player.games.empty())
        out += " (game <a href=\"../" + GamePagePath(player.games.front().game) + "\">" +
               Number(player.games.front().game) + "</a> to game <a href=\"../" +
               GamePagePath(player.games.back().game) + "\">" + Number(player.games.back().game) +
               "</a>)";
    out += ", " + Plural(player.kills, "kill", "kills") + ", " +
           Plural(player.deaths, "death", "deaths") + "</p>\n";
    // Shown only when it adds something: several names, or a single one spelt differently from the
    // heading.
    if (player.names.size() > 1 || (!player.names.empty() && player.names[0] != player.name)) {
        out += "<p class=\"names\">Played as ";
        for (std::size_t i = 0; i < player.names.size(); ++i) {
            if (i) out += ", ";
            AppendName(out, player.names[i]);
        }
        out += "</p>\n";
    }

    out += "<h2>Lifetime</h2>\n";
    LifetimeGrid(out, player.lifetime);

    out += "<h2>Kills and deaths per game</h2>\n";
    // Chart needs at least one game.
    if (!player.games.empty()) Chart(out, player.games);

    Rivals(out, site, player.victims, "Kills most");
    Rivals(out, site, player.killers, "Is killed most by");

    out += "<h2>Latest games</h2>\n";
    OpenTable(out);
    TitleCells(out, {}, {"Game", "Kills", "Deaths"});
    // The type is spelt out because the two arguments differ: a size and a 32-bit constant.
    const std::size_t shown = std::min<std::size_t>(player.games.size(), LatestGames);
    for (std::size_t i = 0; i < shown; ++i) {
        // The games are stored oldest first, so this counts back from the end: of 50 games it
        // shows index 49 down to 30.
        const TrendPoint& game = player.games[player.games.size() - 1 - i];
        out += "<tr><td><a href=\"../" + GamePagePath(game.game) + "\">" + Number(game.game) +
               "</a></td>";
        Cell(out, game.kills);
        Cell(out, game.deaths);
        out += "</tr>\n";
    }
    CloseTable(out);
    return page.Finish();
}

// `last` decides whether there is a link onwards, so the page of the newest game changes when
// another is stored, although its own record does not.
std::string GamePage(const SiteLook& look, std::int32_t game, const RecordView& record, bool last,
                     const GameIdentity* identity, const NameRule& names) {
    Page page(look, "../", "Game " + Number(game));
    std::string& out = page.Out();
    const std::size_t players = record.Players();
    out += "<nav>";
    // Neighbouring games lie in the same folder, so these links need no path.
    if (game > 1)
        out +=
            "<a href=\"" + Number(game - 1) + ".html\">&#8592; game " + Number(game - 1) + "</a>";
    if (!last)
        out +=
            "<a href=\"" + Number(game + 1) + ".html\">game " + Number(game + 1) + " &#8594;</a>";
    out += "</nav>\n<h1>Game " + Number(game) + "</h1>\n<p>" +
           Plural(static_cast<std::int64_t>(players), "player", "players") + "</p>\n";
    if (identity) Where(out, *identity);

    // Worked out once for each player and used in both tables, the second of which needs them for
    // its rows and its columns.
    std::vector<std::string> links(players);
    // Unless names count exactly as played, the link goes to the page of the player the rule
    // assigns the name to. The tables still show the name he used in this game.
    for (std::size_t p = 0; p < players; ++p)
        links[p] = "../" + PlayerPagePath(names.Exact() ? std::string(record.Name(p))
                                                        : names.PlayerOf(record.Name(p)));

    out += "<h2>Kills - Captures - Suicides</h2>\n";
    OpenTable(out);
    // A head of two rows: Player and the captures title span both, so the second row holds only
    // the kill and suicide titles. Captures serves as the number of kill columns before its own,
    // which relies on it being the last kill counter.
    out += "<thead><tr><th class=\"n\" rowspan=\"2\">Player</th><th colspan=\"" + Number(Captures) +
           "\">Kills</th><th rowspan=\"2\">" + Html(KillTitles[Captures]) + "</th><th colspan=\"" +
           Number(SuicideCount) + "\">Suicides</th></tr>\n<tr>";
    for (std::size_t k = 0; k < Captures; ++k)
        out += "<th>" + Html(KillTitles[k]) + "</th>";
    for (Suicide s : SuicideColumns)
        out += "<th>" + Html(SuicideTitles[s]) + "</th>";
    out += "</tr></thead>\n<tbody>\n";
    for (std::size_t p = 0; p < players; ++p) {
        const Totals row = record.Row(p);
        out += "<tr>";
        NameCell(out, record.Name(p), links[p]);
        // Goes through all the kill counters, captures included, to match the head above.
        for (std::int32_t kills : row.Kills)
            Cell(out, kills);
        for (Suicide s : SuicideColumns)
            Cell(out, row.Suicides[s]);
        out += "</tr>\n";
    }
    CloseTable(out);

    out += "<h2>Killers \\ Victims</h2>\n";
    OpenTable(out, "square");
    out += "<thead><tr><th class=\"n\">Killers \\ Victims</th>";
    for (std::size_t v = 0; v < players; ++v) {
        out += "<th>";
        AppendName(out, record.Name(v), links[v]);
        out += "</th>";
    }
    out += "</tr></thead>\n<tbody>\n";
    for (std::size_t p = 0; p < players; ++p) {
        out += "<tr>";
        NameCell(out, record.Name(p), links[p]);
        for (std::size_t v = 0; v < players; ++v) {
            // The row is the killer and the column the victim.
            const std::int32_t kills = record.Victim(p, v);
            // The diagonal, a player against himself, is outlined, and dimmed as well when it is
            // zero; Cell cannot give it both classes.
            if (v == p)
                out += "<td class=\"self" + std::string(kills == 0 ? " z" : "") + "\">" +
                       Number(kills) + "</td>";
            else
                Cell(out, kills);
        }
        out += "</tr>\n";
    }
    CloseTable(out);
    return page.Finish();
}

} // namespace fragtally

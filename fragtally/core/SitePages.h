// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The pages of the statistics site: plain HTML and CSS with SVG charts, no script, nothing
// fetched from elsewhere, every link relative, so that the folder reads the same from a web
// server and from the disk, on a desktop and on a phone.
//
//   index.html                the players' lifetime totals (by kills) and the latest games
//   sort-<column>-<up|down>.html  the same, the players sorted by another column
//   players/<name>.html       a player: his lifetime grid, his games as a chart, his rivals
//   games/<n>.html            a game: every player's counters and who killed whom
//   style.css

#include "fragtally/core/NameRule.h"
#include "fragtally/core/Records.h"
#include "fragtally/core/SiteData.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fragtally {

struct SiteLook {
    std::string title;   // the site's own, as UTF-8, above every page
    std::string version; // the program's, in every page's footer
};

// A file name for every name that differs from every other's on a file system that ignores
// letter case too: lower-case letters and digits stand as they are, a capital letter as "-" and
// its small letter, every other byte as "_" and its two hex digits ("^1Bob" is "_5e1-bob").
std::string NameSlug(std::string_view name);
std::string PlayerPagePath(std::string_view name); // "players/<slug>.html"
std::string GamePagePath(std::int32_t game);       // "games/<n>.html"

// The columns of the players' table and an order of its rows.
struct IndexOrder {
    std::size_t column;
    bool ascending;
};
// Every order a column title leads to: each column both ways.
std::vector<IndexOrder> IndexOrders();
// "index.html" for the first page's order (kills, most first), else "sort-<column>-<up|down>.html".
std::string IndexPagePath(const IndexOrder& order);

std::string StyleSheet();
std::string IndexPage(const SiteData& site, const SiteLook& look, const IndexOrder& order);
std::string PlayerPage(const SiteData& site, const SiteLook& look, const SitePlayer& player);
// Game `game`, whose record is `record`; `last` when no later game is stored; `identity` where a
// server's log told the server, map and start of it. Each name leads to its player's page, as
// `names` tells the players.
std::string GamePage(const SiteLook& look, std::int32_t game, const RecordView& record, bool last,
                     const GameIdentity* identity, const NameRule& names);

} // namespace fragtally

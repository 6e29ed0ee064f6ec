#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""fragtally's site and exports as their readers take them: the pages parsed as XML, their
numbers against what `fragtally game` and `fragtally totals` say of the stored games, every link
followed; a browser's picture of them; a reader walking the site while it is written again; the
exports read back by the json and csv modules.

    site_test.py --program FRAGTALLY --screenshots FOLDER [unittest arguments]
"""

import argparse
import csv
import io
import json
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import unittest
import xml.etree.ElementTree as ET
from urllib.parse import unquote, urlsplit

PROGRAM = None
SCREENSHOTS = None

GAME_START = b"----- R_Init: finished R_Init -----"
RAILED, ROCKET, PUMMELED = (b" was railed by ", b""), (b" ate ", b"'s rocket"), (b" was pummeled by ", b"")

BOB = b"^1Bob"
ALICE = b"Alice"
ZOE = b'Zo"e, the ^3<b>&'  # a quote, a comma, markup
RENE = b"Ren\xe9 \x80"  # bytes above 0x7F: e acute and the euro sign in the game's code page


def kill(victim, message, killer):
    lead, tail = message
    return victim + b"^7" + lead + killer + b"^7" + tail


def suicide(name, text):
    return name + b"^7" + text


# Three games: Bob rails Alice twice and is pummeled by her, then falls; Zoe and Rene trade
# rockets, Rene captures; all four in the third.
FIXTURE = [
    GAME_START,
    kill(ALICE, RAILED, BOB), kill(ALICE, RAILED, BOB), kill(BOB, PUMMELED, ALICE),
    suicide(BOB, b" cratered."),
    GAME_START,
    kill(ZOE, ROCKET, RENE), kill(RENE, ROCKET, ZOE), kill(ZOE, ROCKET, RENE),
    RENE + b"^7 captured the RED flag!", suicide(ZOE, b" blew herself up."),
    GAME_START,
    kill(ALICE, ROCKET, BOB), kill(ZOE, RAILED, BOB), kill(BOB, RAILED, RENE),
    kill(RENE, PUMMELED, ALICE), suicide(ALICE, b" should have used a smaller gun."),
]
NAMES = [BOB, ALICE, ZOE, RENE]


def text(name):
    """A name as the site and the JSON carry it: the game's code page, in Unicode."""
    return name.decode("cp1252")


def run(data, *args, check=True):
    result = subprocess.run([PROGRAM, *args], cwd=data, capture_output=True)
    if check and result.returncode != 0:
        raise AssertionError(f"fragtally {args} failed ({result.returncode}): "
                             f"{result.stderr.decode(errors='replace')}")
    return result


def parse_log(data, logs, lines):
    with open(os.path.join(logs, "qconsole.log"), "wb") as log:
        log.write(b"\n".join(lines) + b"\n")
    run(data, "parse", logs)


def page(site, path):
    with open(os.path.join(site, path), "rb") as f:
        return ET.fromstring(f.read())  # well-formed, or it raises


def cells(row):
    return ["".join(cell.itertext()) for cell in row if cell.tag in ("td", "th")]


def name_of(cell):
    """The exact name a table cell holds: its tooltip."""
    named = cell.find(".//*[@class='name']")
    return named.get("title") if named is not None else None


def table_rows(table):
    return [row for row in table.iter("tr") if row.find("td") is not None]


def section_tables(root, heading):
    """The tables after the heading `heading`, up to the next heading."""
    tables, inside = [], False
    for element in root.find("body").iter():
        if element.tag in ("h1", "h2"):
            inside = "".join(element.itertext()) == heading
        elif element.tag == "table" and inside:
            tables.append(element)
    return tables


def links(site, path):
    """Every address a page refers to, as (attribute value, the file it names)."""
    root = page(site, path)
    found = []
    for element in root.iter():
        for attribute in ("href", "src"):
            value = element.get(attribute)
            if value is not None:
                target = os.path.normpath(
                    os.path.join(os.path.dirname(os.path.join(site, path)), unquote(urlsplit(value).path)))
                found.append((value, target))
    return root, found


def walk(site):
    """Every page reachable from index.html, each read and parsed: its links, and what is missing."""
    seen, pending, missing = set(), ["index.html"], []
    while pending:
        path = pending.pop()
        if path in seen:
            continue
        seen.add(path)
        _, found = links(site, path)
        for value, target in found:
            if not os.path.isfile(target):
                missing.append((path, value))
            elif target.endswith(".html"):
                pending.append(os.path.relpath(target, site))
    return seen, missing


class Fixture(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="fragtally-site-")
        self.data = os.path.join(self.root, "data")
        self.logs = os.path.join(self.root, "logs")
        self.site = os.path.join(self.root, "site")
        os.makedirs(self.data)
        os.makedirs(self.logs)
        parse_log(self.data, self.logs, FIXTURE)

    def tearDown(self):
        shutil.rmtree(self.root, ignore_errors=True)

    def report(self, *extra):
        return run(self.data, "report", self.site, *extra).stdout.decode()

    def json(self, *args):
        return json.loads(run(self.data, *args, "--format", "json").stdout)


class SiteContent(Fixture):
    def setUp(self):
        super().setUp()
        self.report("--title", "Clan \u00d1 <stats>")
        self.games = [self.json("game", str(n)) for n in (1, 2, 3)]

    def test_every_page_is_well_formed_and_every_link_resolves(self):
        seen, missing = walk(self.site)
        self.assertEqual(missing, [])
        for n in (1, 2, 3):
            self.assertIn(f"games/{n}.html", seen)
        self.assertEqual(len([p for p in seen if p.startswith("players/")]), len(NAMES))
        # The sorted copies of the index are reached from its column titles.
        self.assertIn("sort-player-up.html", seen)
        for path in seen:
            root, found = links(self.site, path)
            self.assertEqual(list(root.iter("script")), [], path)
            for value, target in found:
                # Nothing from elsewhere: every address leads into the site's own folder.
                self.assertFalse(urlsplit(value).scheme or urlsplit(value).netloc, (path, value))
                self.assertTrue(target.startswith(self.site + os.sep), (path, value))
            viewport = root.find("head/meta[@name='viewport']")
            self.assertIsNotNone(viewport, path)
            title = "".join(root.find("head/title").itertext())
            self.assertTrue(title.endswith("Clan \u00d1 <stats>"), (path, title))

    def test_the_index_holds_the_stored_lifetime_totals(self):
        root = page(self.site, "index.html")
        table = root.find(".//table[@class='players']")
        titles = cells(table.find("thead/tr"))
        self.assertEqual(titles[:4], ["Player", "Games", "Kills \u25bc", "Deaths"])
        rows = {name_of(row[0]): [int(c) for c in cells(row)[1:]] for row in table_rows(table)}
        self.assertEqual(set(rows), {text(n) for n in NAMES})
        for name in NAMES:
            totals = self.json("totals", name)
            trends = self.json("trends", name)["trends"]
            expected = [len(trends), sum(p["kills"] for p in trends), sum(p["deaths"] for p in trends)]
            expected += list(totals["kills"].values()) + list(totals["suicides"].values())
            self.assertEqual(rows[text(name)], expected, name)
        # Counted by hand from the fixture: Bob has 2 + 1 railgun kills and a rocket, and 3 deaths.
        self.assertEqual(rows["^1Bob"][:3], [2, 4, 3])
        self.assertEqual(rows["^1Bob"][3 + 6], 3)  # Railgun
        latest = section_tables(root, "Latest games")[0]
        self.assertEqual([cells(row)[0] for row in table_rows(latest)], ["3", "2", "1"])

    def test_every_order_of_the_players(self):
        root = page(self.site, "index.html")
        titles = root.find(".//table[@class='players']/thead/tr")
        for column, title in enumerate(titles):
            for path in {title.find("a").get("href"), "index.html"}:
                sorted_root = page(self.site, path)
                table = sorted_root.find(".//table[@class='players']")
                head = cells(table.find("thead/tr"))
                marked = [i for i, t in enumerate(head) if t.endswith(("\u25b2", "\u25bc"))]
                self.assertEqual(len(marked), 1, path)
                by, up = marked[0], head[marked[0]].endswith("\u25b2")
                rows = table_rows(table)
                keys = [name_of(r[0]) if by == 0 else int(cells(r)[by]) for r in rows]
                self.assertEqual(keys, sorted(keys, reverse=not up), path)

    def test_a_game_page_holds_the_stored_game(self):
        for n, game in enumerate(self.games, 1):
            root = page(self.site, f"games/{n}.html")
            counters, square = section_tables(root, "Kills - Captures - Suicides")[0], \
                section_tables(root, "Killers \\ Victims")[0]
            rows = table_rows(counters)
            self.assertEqual([name_of(r[0]) for r in rows], [p["name"] for p in game["players"]])
            for row, player in zip(rows, game["players"]):
                expected = list(player["kills"].values()) + list(player["suicides"].values())
                self.assertEqual([int(c) for c in cells(row)[1:]], expected)
            victims = [name_of(th) for th in square.find("thead/tr")][1:]
            self.assertEqual(victims, [p["name"] for p in game["players"]])
            self.assertEqual([[int(c) for c in cells(r)[1:]] for r in table_rows(square)],
                             game["victims"])

    def test_a_player_page(self):
        root = page(self.site, "players/_5e1-bob.html")
        heading = root.find("body/h1/span[@class='name']")
        self.assertEqual(heading.get("title"), "^1Bob")
        self.assertEqual([(s.get("class"), s.text) for s in heading], [("c1", "Bob")])
        kills, suicides = section_tables(root, "Lifetime")
        totals = self.json("totals", BOB)
        counts, shares = table_rows(kills)
        self.assertEqual([int(c) for c in cells(counts)], list(totals["kills"].values()))
        # Railgun 3 and Rockets 1 of 4.
        self.assertEqual(cells(shares)[4], "25.0%")
        self.assertEqual(cells(shares)[6], "75.0%")
        self.assertEqual([int(c) for c in cells(table_rows(suicides)[0])],
                         list(totals["suicides"].values()))
        victims = section_tables(root, "Kills most")[0]
        self.assertEqual([(name_of(r[0]), cells(r)[1]) for r in table_rows(victims)],
                         [("Alice", "3"), (text(ZOE), "1")])
        killers = section_tables(root, "Is killed most by")[0]
        self.assertEqual([(name_of(r[0]), cells(r)[1]) for r in table_rows(killers)],
                         [("Alice", "1"), (text(RENE), "1")])
        chart = root.find(".//svg")
        self.assertEqual(len(chart.findall("a")), 2)  # a point per game he played, linked
        self.assertEqual(sorted(a.get("href") for a in chart.findall("a")),
                         ["../games/1.html", "../games/3.html"])

    def test_one_player_several_names(self):
        # Bob plays as ^4Bob too, once under both names in one game, where one kills the other.
        parse_log(self.data, self.logs, [GAME_START, kill(ALICE, RAILED, b"^4Bob"),
                                         kill(b"^4Bob", RAILED, BOB)])
        with open(os.path.join(self.data, "aliases"), "wb") as aliases:
            aliases.write(BOB + b"\t" + BOB + b"\t^4Bob\n")
        self.report()
        root = page(self.site, "index.html")
        table = root.find(".//table[@class='players']")
        rows = {name_of(row[0]): [int(c) for c in cells(row)[1:]] for row in table_rows(table)}
        self.assertNotIn("^4Bob", rows)
        totals, trends = self.json("totals", BOB), self.json("trends", BOB)["trends"]
        self.assertEqual(rows["^1Bob"], [len(trends), sum(p["kills"] for p in trends),
                                         sum(p["deaths"] for p in trends)] +
                         list(totals["kills"].values()) + list(totals["suicides"].values()))
        self.assertEqual(rows["^1Bob"][0], 3)
        latest = section_tables(root, "Latest games")[0]
        self.assertEqual(cells(table_rows(latest)[0])[:2], ["4", "2"])
        bob = page(self.site, "players/_5e1-bob.html")
        played = bob.find(".//p[@class='names']")
        self.assertEqual([e.get("title") for e in played], ["^1Bob", "^4Bob"])
        victims = section_tables(bob, "Kills most")[0]
        self.assertEqual([(name_of(r[0]), cells(r)[1]) for r in table_rows(victims)],
                         [("Alice", "4"), (text(ZOE), "1")])
        # Both of his names in the game lead to his page.
        game = page(self.site, "games/4.html")
        links = {e.get("title"): e.get("href") for e in game.iter() if e.get("class") == "name"}
        self.assertEqual(links["^4Bob"], "../players/_5e1-bob.html")
        self.assertFalse(os.path.exists(os.path.join(self.site, "players/_5e4-bob.html")))

    def test_names_in_the_games_colours(self):
        with open(os.path.join(self.site, "style.css")) as css:
            style = css.read()
        for digit, colour in enumerate(["000000", "ff0000", "00ff00", "ffff00", "0000ff",
                                        "00ffff", "ff00ff", "ffffff"]):
            self.assertIn(f".c{digit}{{color:#{colour}}}", style)
        root = page(self.site, "games/3.html")
        zoe = [e for e in root.iter() if e.get("title") == text(ZOE)][0]
        self.assertEqual("".join(zoe.itertext()), 'Zo"e, the <b>&')
        self.assertEqual(zoe.find("span").get("class"), "c3")


class SiteUpdates(Fixture):
    def inodes(self):
        found = {}
        for folder, _, files in os.walk(self.site):
            for name in files:
                path = os.path.join(folder, name)
                found[os.path.relpath(path, self.site)] = os.stat(path).st_ino
        return found

    def test_a_second_run_rewrites_only_the_pages_whose_games_changed(self):
        self.assertIn("is written", self.report())
        before = self.inodes()
        folder = os.stat(self.site).st_ino
        self.assertIn("is up to date", self.report())
        self.assertEqual(self.inodes(), before)
        self.assertEqual(os.stat(self.site).st_ino, folder)

        parse_log(self.data, self.logs, [GAME_START, kill(ALICE, RAILED, BOB)])
        self.report()
        after = self.inodes()
        changed = {p for p in before if after.get(p) != before[p]}
        # The new game's page, the one before it (its link to the next), the two players', and
        # the index in every order; nothing else.
        self.assertIn("games/4.html", after)
        index = {p for p in before if p == "index.html" or p.startswith("sort-")}
        self.assertEqual(changed - index - {".fragtally-site"},
                         {"games/3.html", "players/_5e1-bob.html", "players/-alice.html"})
        self.assertEqual(len(index & changed), len(index))

    def test_a_new_title_rewrites_every_page(self):
        self.report()
        before = self.inodes()
        self.report("--title", "Another")
        after = self.inodes()
        self.assertEqual({p for p in before if after[p] == before[p]}, {"style.css"})

    def test_wrong_arguments(self):
        for args, message in [(["report"], b"report needs one folder"),
                              (["report", "a", "b"], b"report needs one folder"),
                              (["report", self.site, "--title"], b"--title needs a value"),
                              (["report", self.site, "--colour", "x"], b"unknown option"),
                              (["export", "--format", "xml"], b"unknown format 'xml'"),
                              (["export", "--from", "0"], b"not a game number"),
                              (["export", "--from", "3", "--to", "2"], b"--from 3 is after --to 2"),
                              (["export", "x"], b"export takes options only")]:
            result = run(self.data, *args, check=False)
            self.assertEqual(result.returncode, 2, args)
            self.assertIn(message, result.stderr, args)


class SiteWhileRewritten(Fixture):
    def test_a_reader_never_finds_a_page_missing(self):
        self.report()
        failures, walks, done = [], [0], threading.Event()

        def reader():
            while not done.is_set():
                try:
                    _, missing = walk(self.site)
                    failures.extend(missing)
                    walks[0] += 1
                except (OSError, ET.ParseError) as error:
                    failures.append(repr(error))

        thread = threading.Thread(target=reader)
        thread.start()
        try:
            for game in range(12):
                parse_log(self.data, self.logs, [GAME_START, kill(ALICE, RAILED, BOB),
                                                 kill(b"New%d" % game, ROCKET, ZOE)])
                self.report()
        finally:
            done.set()
            thread.join()
        self.assertEqual(failures, [])
        self.assertGreater(walks[0], 3)
        self.assertTrue(os.path.isfile(os.path.join(self.site, "games/15.html")))


class Export(Fixture):
    def test_ndjson_read_back(self):
        lines = run(self.data, "export").stdout.decode("utf-8").splitlines()
        games = [json.loads(line) for line in lines]
        self.assertEqual([g["game"] for g in games], [1, 2, 3])
        for game in games:
            stored = self.json("game", str(game["game"]))
            self.assertEqual(game["players"], stored["players"])
            names = [p["name"] for p in stored["players"]]
            pairs = [{"killer": names[k], "victim": names[v], "kills": n}
                     for k, row in enumerate(stored["victims"]) for v, n in enumerate(row) if n]
            self.assertEqual(game["pairs"], pairs)
        self.assertIn(text(ZOE), [p["name"] for p in games[1]["players"]])
        self.assertIn("Ren\u00e9 \u20ac", [p["name"] for p in games[1]["players"]])
        # A run of games, into a file.
        out = os.path.join(self.root, "two.ndjson")
        run(self.data, "export", "--from", "2", "--to", "3", "--output", out)
        with open(out, encoding="utf-8") as f:
            self.assertEqual([json.loads(line)["game"] for line in f], [2, 3])
        self.assertEqual(run(self.data, "export", "--from", "9").stdout, b"")

    def test_csv_read_back(self):
        stem = os.path.join(self.root, "clan")
        said = run(self.data, "export", "--format", "csv", "--output", stem).stdout.decode()
        self.assertEqual(said, f"Wrote {stem}-players.csv and {stem}-pairs.csv\n")
        # The log's bytes, as in the csv format: the game's code page.
        with open(stem + "-players.csv", newline="", encoding="cp1252") as f:
            players = list(csv.DictReader(f))
        with open(stem + "-pairs.csv", newline="", encoding="cp1252") as f:
            pairs = list(csv.DictReader(f))
        stored = [self.json("game", str(n)) for n in (1, 2, 3)]
        expected = []
        for game in stored:
            for player in game["players"]:
                row = {"Game": str(game["game"]), "Server": "", "Map": "", "Timestamp": "",
                       "Name": player["name"]}
                titles = list(player["kills"]) + [t + " (self)" if t in player["kills"] else t
                                                  for t in player["suicides"]]
                values = list(player["kills"].values()) + list(player["suicides"].values())
                row.update({t: str(v) for t, v in zip(titles, values)})
                expected.append(row)
        self.assertEqual(players, expected)
        self.assertIn({"Game": "2", "Killer": "Ren\u00e9 \u20ac", "Victim": text(ZOE), "Kills": "2"},
                      pairs)
        self.assertEqual(len(pairs), sum(1 for g in stored for row in g["victims"] for n in row if n))


class ServerGames(Fixture):
    """Games read from a dedicated server's log, which tells where and when each was played."""

    def setUp(self):
        super().setUp()
        recorded = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data",
                                "server", "dm", "games.log")
        run(self.data, "parse", recorded)
        self.report()
        self.games = [json.loads(line) for line in run(self.data, "export").stdout.splitlines()]

    def test_game_pages_and_the_index_say_where_and_when(self):
        told = [g for g in self.games if "map" in g]
        self.assertGreater(len(told), 1)
        self.assertTrue(all("map" not in g for g in self.games[:3]))  # the console log's games
        for game in told:
            where = page(self.site, f"games/{game['game']}.html").find(".//p[@class='where']")
            server = where.find("span[@class='name']")
            self.assertEqual(server.get("title"), game["server"])
            self.assertEqual("".join(where.itertext()),
                             f"Map {game['map']}, server {''.join(server.itertext())}, "
                             f"started {game['timestamp']}")
        self.assertIsNone(page(self.site, "games/1.html").find(".//p[@class='where']"))
        latest = section_tables(page(self.site, "index.html"), "Latest games")[0]
        self.assertEqual(cells(latest.find("thead/tr"))[4:], ["Map", "Server", "Started"])
        rows = {int(cells(r)[0]): r for r in table_rows(latest)}
        for game in self.games:
            row = rows[game["game"]]
            self.assertEqual(cells(row)[4], game.get("map", ""))
            self.assertEqual(name_of(row[5]), game.get("server"))
            self.assertEqual(cells(row)[6], game.get("timestamp", ""))

    def test_the_csv_export_carries_them(self):
        stem = os.path.join(self.root, "server")
        run(self.data, "export", "--format", "csv", "--output", stem)
        with open(stem + "-players.csv", newline="", encoding="cp1252") as f:
            rows = list(csv.DictReader(f))
        for game in self.games:
            for row in (r for r in rows if r["Game"] == str(game["game"])):
                self.assertEqual((row["Server"], row["Map"], row["Timestamp"]),
                                 (game.get("server", ""), game.get("map", ""),
                                  game.get("timestamp", "")))


class Screenshots(Fixture):
    """A real browser's look of the index, a player page and a game page, at a desktop's width
    and the index at a phone's."""

    def test_chromium_shows_the_pages(self):
        parse_log(self.data, self.logs, [GAME_START] + [kill(NAMES[i % 4], RAILED, NAMES[(i + 1) % 4])
                                                        for i in range(9)])
        self.report()
        browser = shutil.which("chromium")
        self.assertIsNotNone(browser, "chromium is not installed: apt-get install chromium")
        shots = [("index.html", "index", "1280,900"), ("players/_5e1-bob.html", "player", "1280,900"),
                 ("games/3.html", "game", "1280,900"), ("index.html", "phone", "390,844")]
        for path, name, size in shots:
            picture = os.path.join(SCREENSHOTS, f"fragtally-site-{name}.png")
            if os.path.exists(picture):
                os.remove(picture)
            profile = tempfile.mkdtemp(prefix="chromium-", dir=self.root)
            command = [browser, "--headless", "--disable-gpu", "--no-first-run",
                       "--disable-background-networking", "--disable-component-update",
                       "--disable-sync", "--hide-scrollbars", f"--user-data-dir={profile}",
                       f"--window-size={size}", f"--screenshot={picture}",
                       "file://" + os.path.join(self.site, path)]
            if os.geteuid() == 0:
                command.insert(1, "--no-sandbox")  # its sandbox refuses to run as root
            # Whatever else the browser keeps goes to the test's folder, never the real home.
            home = {"HOME": profile, "XDG_CONFIG_HOME": profile, "XDG_CACHE_HOME": profile}
            try:
                result = subprocess.run(command, capture_output=True, timeout=120,
                                        env={**os.environ, **home})
            except subprocess.TimeoutExpired:
                self.fail(f"chromium did not finish within 120 s: {' '.join(command)}")
            self.assertTrue(os.path.isfile(picture) and os.path.getsize(picture) > 1000,
                            f"chromium could not take {picture} (exit {result.returncode}): "
                            f"{result.stderr.decode(errors='replace')[-2000:]}")


if __name__ == "__main__":
    arguments = argparse.ArgumentParser()
    arguments.add_argument("--program", required=True)
    arguments.add_argument("--screenshots", required=True)
    known, rest = arguments.parse_known_args()
    PROGRAM, SCREENSHOTS = known.program, known.screenshots
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)

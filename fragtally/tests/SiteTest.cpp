// SPDX-License-Identifier: GPL-3.0-or-later
// The site's pieces that no browser shows plainly: the names of its files, its escaping, and the
// folder it is put in (what it refuses, what an earlier run left, a full disk, another run). What
// its pages show is checked from outside, by site_test.py.

#include "fragtally/core/Site.h"

#include "RecordFixtures.h"
#include "fragtally/core/GameStore.h"
#include "fragtally/core/Html.h"
#include "fragtally/core/SiteFolder.h"
#include "fragtally/core/SitePages.h"
#include "platform/File.h"
#include "platform/testsupport/TestSupport.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <set>

namespace fragtally {
namespace {

namespace fs = std::filesystem;
using namespace fragtally::testing;
using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;
using Outcome = SiteReport::Outcome;

// The names are picked to collide under a careless scheme: three differ from each other only in
// letter case, "_5e1bob" and "-bob" look like slugs already, and others hold path characters or
// bytes outside ASCII.
TEST(NameSlug, EveryNameHasAFileOfItsOwnWhereverTheSiteLies) {
    const std::vector<std::string> names{
        "",     "_",         "^1Bob", "bob",     "Bob",
        "BOB",  "_5e1bob",   "-bob",  "a b",     "a/b",
        "../x", "\xE9t\xE9", "\x80",  "nul\x01", std::string(63, '\xFF')};
    std::set<std::string> files, folded;
    for (const std::string& name : names) {
        const std::string slug = NameSlug(name);
        // With no dot or slash in this alphabet, a name such as "../x" cannot lead out of the
        // players folder.
        EXPECT_TRUE(std::all_of(slug.begin(), slug.end(), [](char c) {
            return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
        })) << slug;
        // "players/" takes 8 characters and ".html" 5. A name byte may grow to three, as "^" does
        // in "_5e", so a 63-byte name must fit in 8 + 189 + 5 = 202.
        EXPECT_LE(PlayerPagePath(name).size(), 8 + 3 * 63 + 5u);
        files.insert(slug);
        std::string lower = slug;
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](char c) { return static_cast<char>(std::tolower(c)); });
        folded.insert(lower);
    }
    // A file system that ignores letter case tells them apart too.
    EXPECT_EQ(files.size(), names.size());
    // Slugs that kept their capitals would pass the check above, but "bob", "Bob" and "BOB" would
    // fall together here, leaving fewer entries than names.
    EXPECT_EQ(folded.size(), names.size());
    // The caret is byte 5e and becomes "_5e", the digit stays, and the capital B becomes "-b". The
    // two marks keep this slug apart from that of "^1bob".
    EXPECT_EQ(NameSlug("^1Bob"), "_5e1-bob");
}

TEST(Html, TextsAreEscapedAndEveryByteShows) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {"<b>&\"'", "&lt;b&gt;&amp;&quot;&#39;"},
        {"\x01", "\xE2\x90\x81"}, // a control byte as its picture
        {"\x7F", "\xE2\x90\xA1"},
        {"\xE9", "\xC3\xA9"},     // the code page's letters as UTF-8
        {"\x80", "\xE2\x82\xAC"}, // the euro sign
        {"\x81", "\xEF\xBF\xBD"}, // unassigned
    };
    for (const auto& [bytes, html] : cases)
        EXPECT_EQ(Html(bytes), html) << bytes;

    // This input is UTF-8 already, so whole sequences pass through unchanged. In a broken one each
    // bad byte gets its own replacement character: the three bytes of the surrogate give three.
    const std::vector<std::pair<std::string, std::string>> utf8{
        {"Clan \xC3\x91 <1>", "Clan \xC3\x91 &lt;1&gt;"},
        {"\xF0\x9F\x8E\xAE", "\xF0\x9F\x8E\xAE"},
        {"a\xC3", "a\xEF\xBF\xBD"},                               // cut short
        {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},                 // overlong
        {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"}, // a surrogate
    };
    for (const auto& [text, html] : utf8) {
        std::string out;
        AppendHtmlUtf8(out, text);
        EXPECT_EQ(out, html) << text;
    }
}

TEST(Html, NamesInTheGamesColours) {
    // A code is a caret or the byte 1B followed by a colour digit. "^9" is none and stays as text,
    // and in "^^1a" the first caret is shown because only the second begins a code. White, "^7",
    // closes the span without opening another. The 1B literal is split so that the "2" is not read
    // as part of the hex escape.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"^1Bob^7 x", "<span class=\"c1\">Bob</span> x"},
        {"^^1a", "^<span class=\"c1\">a</span>"},
        {"a^", "a^"},
        {"^9x^", "^9x^"},
        {"\x1B"
         "2Go",
         "<span class=\"c2\">Go</span>"},
        {"^1", "<i>(no name)</i>"},
        {"", "<i>(no name)</i>"},
        {"^3<&>", "<span class=\"c3\">&lt;&amp;&gt;</span>"},
    };
    for (const auto& [name, html] : cases) {
        std::string out;
        AppendColouredName(out, name);
        EXPECT_EQ(out, html) << name;
    }
    std::string link;
    // The visible text drops the colour codes, so the title carries the raw name, and two names
    // that differ only in their codes can still be told apart.
    AppendName(link, "^1Bob", "players/_5e1-bob.html");
    EXPECT_EQ(link, "<a class=\"name\" href=\"players/_5e1-bob.html\" title=\"^1Bob\"><span "
                    "class=\"c1\">Bob</span></a>");
}

// Each test starts with three stored games in one temporary folder and writes its site in another.
// Because they are apart, a listing of root_ shows only what the test and WriteSite put there.
class SiteFolderTest : public ::testing::Test {
protected:
    SiteFolderTest() {
        GameStore store(data_.path());
        for (int game = 0; game < 3; ++game) {
            PlayerIndex index = RailgunGame();
            // CompleteVictims runs before AppendGame is entered, so the game is stored with its
            // victim square filled in. It returns the number of players, which AppendGame takes as
            // its second argument.
            EXPECT_TRUE(store.AppendGame(index, CompleteVictims(index)));
        }
    }
    // The store is opened afresh on each call, as a separate run would do. The patience is how
    // long to wait for another run's lock; left out, it is zero and a held lock is reported at
    // once.
    SiteReport Write(const fs::path& folder, std::chrono::milliseconds patience = {}) {
        GameStore store(data_.path());
        return WriteSite(store, folder, DefaultSiteTitle, {}, patience);
    }
    // Puts the site behind the store, so that the next Write has a page to add: games/4.html after
    // the first call, games/5.html after the second.
    void AddGame() {
        GameStore store(data_.path());
        PlayerIndex index = RailgunGame();
        ASSERT_TRUE(store.AppendGame(index, CompleteVictims(index)));
    }
    std::vector<std::string> Beside() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(root_.path()))
            names.push_back(entry.path().filename().string());
        // A directory iterator promises no order. Once sorted, names with a leading dot come
        // before those that begin with a letter, which the expected lists rely on.
        std::sort(names.begin(), names.end());
        return names;
    }

    TempDir data_, root_;
    // Built from root_, so it must stay declared after it: members are initialised in the order of
    // their declaration.
    fs::path site_ = root_ / "site";
};

TEST_F(SiteFolderTest, ANewFolderAnEmptyOneOrAnEarlierSite) {
    SiteReport report = Write(site_);
    ASSERT_EQ(report.outcome, Outcome::Written) << report.message;
    EXPECT_EQ(report.path, site_);
    EXPECT_EQ(report.games, 3);
    EXPECT_EQ(report.players, 2u);
    EXPECT_TRUE(fs::is_regular_file(site_ / "games/3.html"));
    EXPECT_TRUE(fs::is_regular_file(site_ / SiteManifest));
    // Beside it only the lock that runs take in turn: nothing half-done.
    EXPECT_EQ(Beside(), (std::vector<std::string>{".site.lock", "site"}));

    // Nothing was stored since the first run. The outcome is still Written, and only upToDate and
    // the zero count tell that no file was touched.
    report = Write(site_);
    EXPECT_EQ(report.outcome, Outcome::Written);
    EXPECT_TRUE(report.upToDate);
    EXPECT_EQ(report.written, 0u);

    const fs::path empty = root_ / "empty";
    fs::create_directories(empty);
    EXPECT_EQ(Write(empty).outcome, Outcome::Written);
    EXPECT_TRUE(fs::is_regular_file(empty / "index.html"));
}

TEST_F(SiteFolderTest, NeverTakesThePlaceOfTheUsersFiles) {
    const fs::path documents = root_ / "documents";
    fs::create_directories(documents);
    WriteFile(documents / "notes.txt", "mine");
    SiteReport report = Write(documents);
    EXPECT_EQ(report.outcome, Outcome::Refused);
    EXPECT_EQ(report.message, documents.string() + " holds files that fragtally did not write; "
                                                   "name a new or empty folder for the site");
    EXPECT_EQ(ReadFile(documents / "notes.txt"), "mine");
    // Still one entry: a refused run leaves no page, manifest or lock in the user's folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(documents), fs::directory_iterator()), 1);

    WriteFile(root_ / "file", "a file");
    report = Write(root_ / "file");
    EXPECT_EQ(report.outcome, Outcome::Refused);
    EXPECT_NE(report.message.find("is not a folder"), std::string::npos) << report.message;
    EXPECT_EQ(Write("/").outcome, Outcome::Refused);
}

TEST_F(SiteFolderTest, WhatACutOffRunLeftIsTakenAwayAndNothingElse) {
    ASSERT_EQ(Write(site_).outcome, Outcome::Written);
    AddGame();
    // A run cut off while it wrote its new folder, and one cut off before it began to.
    fs::create_directories(root_ / ".site.new" / "games");
    // The manifest marks the leftover as fragtally's own, which lets the next run remove it
    // although it holds files. The empty .site.old below has no manifest and may go as well.
    WriteFile(root_ / ".site.new" / SiteManifest, "fragtally site 1\n");
    WriteFile(root_ / ".site.new" / "games/1.html", "half");
    fs::create_directories(root_ / ".site.old");
    SiteReport report = Write(site_);
    ASSERT_EQ(report.outcome, Outcome::Written) << report.message;
    EXPECT_TRUE(fs::is_regular_file(site_ / "games/4.html"));
    EXPECT_EQ(Beside(), (std::vector<std::string>{".site.lock", "site"}));

    // A folder of that name that is not one of ours stays, and so does the site.
    fs::create_directories(root_ / ".site.new");
    // A file and no manifest: this folder could be the user's, so the run gives up before it
    // changes the site, and the fifth game gets no page.
    WriteFile(root_ / ".site.new" / "mine.txt", "mine");
    AddGame();
    report = Write(site_);
    EXPECT_EQ(report.outcome, Outcome::Refused);
    EXPECT_NE(report.message.find(".site.new is in the way"), std::string::npos) << report.message;
    EXPECT_EQ(ReadFile(root_ / ".site.new" / "mine.txt"), "mine");
    EXPECT_FALSE(fs::exists(site_ / "games/5.html"));
}

TEST_F(SiteFolderTest, AnotherRunWritingTheSameSite) {
    Write(site_);
    // The test plays the other run and holds the lock until it ends. Zero patience also shows that
    // the Write before it let go of the lock. The lock has to keep out a second holder even within
    // one process.
    platform::Io<platform::FolderLock> lock =
        platform::FolderLock::Acquire(root_ / ".site.lock", std::chrono::milliseconds(0));
    ASSERT_TRUE(lock);
    AddGame();
    const SiteReport report = Write(site_, std::chrono::milliseconds(50));
    EXPECT_EQ(report.outcome, Outcome::Busy);
    EXPECT_EQ(report.message,
              "Another fragtally is writing the site " + site_.string() + "; try again later");
    EXPECT_FALSE(fs::exists(site_ / "games/4.html"));
}

TEST_F(SiteFolderTest, AFullDiskLeavesTheSiteAsItWas) {
    SKIP_WITHOUT_POSIX("a limit on the size of files");
    ASSERT_EQ(Write(site_).outcome, Outcome::Written);
    const std::string index = ReadFile(site_ / "index.html");
    AddGame();
    SiteReport report;
    {
        // Stands in for a full disk by making larger files fail. The braces end the limit right
        // after the run, before the results are checked.
        testsupport::ScopedFileSizeLimit full(200); // smaller than any page
        report = Write(site_);
    }
    EXPECT_EQ(report.outcome, Outcome::Failed);
    // Searching backwards from position 0 matches only at the start, so this tests a prefix. The
    // failing file lies in .site.new: pages are first written beside the site, which is why the
    // old one survives.
    EXPECT_EQ(report.message.rfind("Cannot create file " + (root_ / ".site.new").string(), 0), 0u)
        << report.message;
    EXPECT_EQ(ReadFile(site_ / "index.html"), index);
    EXPECT_FALSE(fs::exists(site_ / "games/4.html"));
    EXPECT_EQ(Beside(), (std::vector<std::string>{".site.lock", "site"}));
}

TEST_F(SiteFolderTest, ASiteKeptAsALinkStaysALink) {
    SKIP_WITHOUT_POSIX("symbolic links");
    const fs::path real = root_ / "real";
    fs::create_directories(real);
    const fs::path link = root_ / "link";
    // The relative target is resolved from the folder that holds the link, so it means root_ /
    // "real".
    fs::create_directory_symlink("real", link);
    ASSERT_EQ(Write(link).outcome, Outcome::Written);
    AddGame();
    // The first run filled an empty folder; this one has to replace an earlier site. Putting the
    // new folder in the place of the link itself would leave a plain folder there, so the exchange
    // must happen at the link's target.
    const SiteReport report = Write(link);
    ASSERT_EQ(report.outcome, Outcome::Written) << report.message;
    EXPECT_EQ(report.path, real);
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_TRUE(fs::is_regular_file(real / "games/4.html"));
}

TEST_F(SiteFolderTest, ADamagedGamesDatWritesNothing) {
    // Replaces the fixture's three games with a file whose count says five while a single record
    // follows.
    WriteFile(data_ / "games.dat", LE(5) + GameRecord({"A", "B"}));
    const SiteReport report = Write(site_);
    EXPECT_EQ(report.outcome, Outcome::Damaged);
    EXPECT_NE(report.message.find("is damaged"), std::string::npos) << report.message;
    EXPECT_FALSE(fs::exists(site_));
}

TEST_F(SiteFolderTest, ProgressCountsEveryPage) {
    GameStore store(data_.path());
    std::vector<std::pair<std::uint64_t, std::uint64_t>> reports;
    const SiteReport report =
        WriteSite(store, site_, DefaultSiteTitle, [&](std::uint64_t done, std::uint64_t total) {
            reports.emplace_back(done, total);
        });
    ASSERT_EQ(report.outcome, Outcome::Written);
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back().first, reports.back().second);
    EXPECT_EQ(reports.back().second, report.written);
    // Pairs compare by their first member, then by their second, so this shows that the count of
    // finished pages never goes back.
    EXPECT_TRUE(std::is_sorted(reports.begin(), reports.end()));
}

} // namespace
} // namespace fragtally

// SPDX-License-Identifier: GPL-3.0-or-later
#include "fragtally/core/Site.h"

#include "fragtally/core/Digest.h"
#include "fragtally/core/SiteData.h"
#include "fragtally/core/SiteFolder.h"
#include "fragtally/core/SitePages.h"
#include "platform/Process.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace fragtally {

namespace {

using Outcome = SiteReport::Outcome;

// Bumped whenever the pages are laid out anew, so that a site of the older layout is written
// again whole; the program's version is part of every page's key as well.
constexpr std::uint64_t PageLayout = 1;

SiteReport Stopped(Outcome outcome, std::string message) {
    SiteReport report;
    report.outcome = outcome;
    report.message = std::move(message);
    return report;
}

// The pages of a site, each kept or rendered and written, on as many threads as the program may
// use, a batch at a time; the progress is told on the calling thread, after each batch.
class PageWriter {
public:
    PageWriter(SiteFolder& out, const SiteProgress& progress, std::uint64_t total)
        : out_(out), progress_(progress), total_(total) {}

    // `render` makes the page, where it was made from something else before.
    platform::Status Add(std::string path, std::uint64_t key, std::function<std::string()> render) {
        batch_.push_back({std::move(path), key, std::move(render)});
        return batch_.size() < BatchSize ? platform::Status() : Flush();
    }

    platform::Status Flush() {
        std::atomic<std::size_t> next{0};
        std::mutex mutex;
        platform::Status result; // the first failure
        auto work = [&] {
            for (std::size_t i; (i = next++) < batch_.size();) {
                Pending& page = batch_[i];
                if (out_.Keep(page.path, page.key)) continue;
                platform::Status status = out_.Write(page.path, page.key, page.render());
                if (status) continue;
                std::lock_guard lock(mutex);
                if (result) result = status;
                next = batch_.size();
            }
        };
        const std::size_t workers =
            std::clamp<std::size_t>((batch_.size() + PagesPerWorker - 1) / PagesPerWorker, 1,
                                    std::min<std::size_t>(platform::UsableCores(), MostWorkers));
        std::vector<std::thread> threads;
        for (std::size_t w = 1; w < workers; ++w)
            threads.emplace_back(work);
        work();
        for (std::thread& thread : threads)
            thread.join();
        done_ += batch_.size();
        batch_.clear();
        if (progress_ && result) progress_(done_, total_);
        return result;
    }

private:
    struct Pending {
        std::string path;
        std::uint64_t key;
        std::function<std::string()> render;
    };
    static constexpr std::size_t BatchSize = 1024;
    static constexpr std::size_t PagesPerWorker = 16; // fewer are not worth a thread
    // The system makes the files of one folder one at a time: past a few threads, more only wait
    // for each other (measured: 100,000 pages in 3.3 s on 4 threads, 4.1 s on 15).
    static constexpr std::size_t MostWorkers = 4;

    SiteFolder& out_;
    const SiteProgress& progress_;
    std::uint64_t total_;
    std::uint64_t done_ = 0;
    std::vector<Pending> batch_;
};

} // namespace

SiteReport WriteSite(GameStore& store, const std::filesystem::path& folder, std::string_view title,
                     const SiteProgress& progress, std::chrono::milliseconds patience) {
    platform::Result<std::int32_t> count = store.CountGames();
    if (!count) return Stopped(Outcome::Failed, count.error());
    if (store.Damage()) return Stopped(Outcome::Damaged, *store.Damage());
    platform::Result<SiteData> site = GatherSite(store, *count);
    if (!site) return Stopped(Outcome::Failed, site.error());
    if (store.Damage()) return Stopped(Outcome::Damaged, *store.Damage());

    SiteFolder out(folder);
    std::string message;
    switch (out.Open(patience, message)) {
    case SiteFolder::Opened::Ready:
        break;
    case SiteFolder::Opened::Busy:
        return Stopped(Outcome::Busy, message);
    case SiteFolder::Opened::Refused:
        return Stopped(Outcome::Refused, message);
    case SiteFolder::Opened::Failed:
        return Stopped(Outcome::Failed, message);
    }

    // Every page and what it is made from: the layout, the program, the title, and its games.
    const SiteLook look{std::string(title), FRAGTALLY_VERSION};
    // The name rule too: with other aliases, other players.
    const Digest base =
        Digest().Add(PageLayout).Add(look.version).Add(look.title).Add(store.Names().MarkOf({}));
    const std::string css = StyleSheet();
    const std::vector<IndexOrder> orders = IndexOrders();
    const std::int32_t games = site->games;
    struct Planned {
        std::string path;
        std::uint64_t key;
        std::function<std::string()> render;
    };
    std::vector<Planned> others; // the style, index and player pages
    others.push_back({"style.css", Digest().Add(css).Value(), [&] { return std::string(css); }});
    for (std::size_t i = 0; i < orders.size(); ++i)
        others.push_back({IndexPagePath(orders[i]), Digest(base).Add(site->digest).Add(i).Value(),
                          [&, i] { return IndexPage(*site, look, orders[i]); }});
    for (const SitePlayer& player : site->players)
        others.push_back({PlayerPagePath(player.name),
                          Digest(base).Add(player.name).Add(player.digest).Value(),
                          [&] { return PlayerPage(*site, look, player); }});
    auto gameKey = [&](std::int32_t n) {
        Digest key = Digest(base)
                         .Add(static_cast<std::uint64_t>(n))
                         .Add(static_cast<std::uint64_t>(n == games))
                         .Add(site->gameDigests[static_cast<std::size_t>(n) - 1]);
        if (const GameIdentity* identity = site->Identity(n))
            key.Add(identity->server).Add(identity->map).Add(identity->timestamp);
        return key.Value();
    };
    PageKeys planned;
    for (const Planned& page : others)
        planned.emplace(page.path, page.key);
    for (std::int32_t n = 1; n <= games; ++n)
        planned.emplace(GamePagePath(n), gameKey(n));

    SiteReport report;
    report.path = out.Path();
    report.games = games;
    report.players = site->players.size();
    // Nothing new since the last run: the site stays as it is, not a file touched.
    if (out.Holds(planned)) {
        report.outcome = Outcome::Written;
        report.kept = planned.size();
        report.upToDate = true;
        if (progress) progress(planned.size(), planned.size());
        return report;
    }

    platform::Status status = out.Begin({"players", "games"});
    PageWriter pages(out, progress, planned.size());
    for (Planned& page : others)
        if (status) status = pages.Add(std::move(page.path), page.key, std::move(page.render));
    if (status) {
        platform::Status read =
            store.ForEachGame(1, games, [&](std::int32_t n, const RecordView& record) {
                if (!status) return;
                if (Digest().Add(record.Bytes()).Value() !=
                    site->gameDigests[static_cast<std::size_t>(n) - 1]) {
                    status = platform::Failure{store.GamesPath().string() +
                                               " changed while the site was written: nothing "
                                               "was changed, try again"};
                    return;
                }
                const bool last = n == games;
                // The record lies in a buffer that the next one takes over: the page keeps a copy.
                status = pages.Add(GamePagePath(n), gameKey(n),
                                   [&look, &site, &store, n, last, players = record.Players(),
                                    bytes = std::string(record.Bytes())] {
                                       return GamePage(look, n, RecordView(bytes.data(), players),
                                                       last, site->Identity(n), store.Names());
                                   });
            });
        if (!read) status = read;
        if (status) status = pages.Flush();
        if (status && store.Damage()) return Stopped(Outcome::Damaged, *store.Damage());
    }
    if (status) status = out.Commit();
    if (!status) return Stopped(Outcome::Failed, status.error());

    report.outcome = Outcome::Written;
    report.written = out.Written();
    report.kept = out.Kept();
    return report;
}

} // namespace fragtally

// SPDX-License-Identifier: GPL-3.0-or-later
#include "fragtally/core/ParseLogCommand.h"

#include "fragtally/core/GameTally.h"
#include "fragtally/core/ServerLog.h"
#include "platform/Paths.h"

namespace fragtally {

namespace {

// Adds the configured player's figures in a game, under every name that is his.
void AddFigures(Totals& added, const PlayerIndex& game, PlayerMatch& his) {
    ForEachPlayer(game, [&](const PlayerEntry& player) {
        if (his(player.Name)) AddTotals(added, {player.Kills, player.Suicides});
    });
}
// The same for a game laid out as one section.
void AddFigures(Totals& added, const GameSection& game, PlayerMatch& his) {
    for (const SectionPlayer& player : game.players)
        if (his(player.name)) AddTotals(added, {player.kills, player.suicides});
}

// A chunk's whole games, finished on a worker thread: laid out as records for the pass to write
// as they are, with the configured player's figures in them summed.
class PassBatch : public GameBatch {
public:
    PassBatch(GameStore& store, std::string_view playerName, Totals& added)
        : store_(store), his_(store.Names(), playerName), added_(added) {}

    void Clear() override {
        records_.clear();
        players_.clear();
        totals_ = {};
    }
    void Finish(const GameSection& game) override {
        if (game.Empty()) return; // a game without players is not stored
        EncodeSection(game, records_);
        players_.push_back(static_cast<std::int32_t>(game.players.size()));
        AddFigures(totals_, game, his_);
    }
    platform::Status Hand() override {
        platform::Status stored = store_.AppendRecords(records_, players_);
        if (stored) AddTotals(added_, totals_);
        return stored;
    }

private:
    GameStore& store_;
    PlayerMatch his_; // the batch's own: it runs on a worker thread
    Totals& added_;
    std::string records_;
    std::vector<std::int32_t> players_;
    Totals totals_;
};

std::string GamesText(std::int32_t n) {
    return "Stored " + std::to_string(n) + (n == 1 ? " game" : " games");
}

// The log as the book names it: an absolute path, links resolved, so that one log has one line
// however it was named.
std::string AbsolutePath(const std::string& path) {
    std::error_code error;
    const std::filesystem::path given = platform::PathFromText(path);
    std::filesystem::path absolute = std::filesystem::weakly_canonical(given, error);
    if (error) absolute = std::filesystem::absolute(given, error).lexically_normal();
    return platform::TextOf(absolute);
}

// The tally of a pass of the store over a console log: the games go into the pass, which is
// flushed when the log has been read and journalled just before the log is renamed, the log's
// line of the book written first; the configured player's figures in them are summed into
// `added` on the way, so that the totals need not read them back.
class PassTally : public GameTally {
public:
    PassTally(GameStore& store, LogBook& book, std::string_view playerName, Totals& added)
        : GameTally([this](const PlayerIndex& game, int players) {
              platform::Status stored = store_.AppendGame(game, players);
              if (stored) AddFigures(added_, game, his_);
              return stored;
          }),
          store_(store), book_(book), playerName_(playerName), his_(store.Names(), playerName),
          added_(added) {}

    std::unique_ptr<GameBatch> MakeBatch() override {
        return std::make_unique<PassBatch>(store_, playerName_, added_);
    }
    platform::Status OnLogEnd() override { return store_.FlushPass(); }
    platform::Status OnArchiving(const platform::FileStamp& log, const std::string& logPath,
                                 const std::string& archivedAs) override {
        LogSource source;
        source.kind = SourceKind::Console;
        source.path = AbsolutePath(logPath);
        source.read = log.size;
        source.games = store_.PassGames();
        source.archivedAs = AbsolutePath(archivedAs);
        book_.SetSource(std::move(source));
        if (platform::Status written = book_.WriteSources(); !written) return written;
        return store_.ArchivingLog(log, logPath, archivedAs);
    }

private:
    GameStore& store_;
    LogBook& book_;
    std::string_view playerName_;
    PlayerMatch his_;
    Totals& added_;
};

// The sink of a pass over a server's log: a game whose identity the book knows is passed over,
// every other one goes into the pass and into the book.
class ServerPassSink : public ServerSink {
public:
    ServerPassSink(GameStore& store, LogBook& book, std::int32_t before,
                   std::string_view playerName, Totals& added)
        : store_(store), book_(book), before_(before), playerName_(playerName),
          his_(store.Names(), playerName), added_(added) {}

    std::unique_ptr<ServerBatch> MakeBatch() override;

    platform::Status OnServerGame(const GameIdentity& identity, const GameSection& game) override {
        if (!New(identity)) return {};
        record_.clear();
        EncodeSection(game, record_);
        const auto players = static_cast<std::int32_t>(game.players.size());
        if (platform::Status stored = store_.AppendRecords(record_, {&players, 1}); !stored)
            return stored;
        book_.Add(before_ + store_.PassGames(), identity);
        AddFigures(added_, game, his_);
        return {};
    }

    // Whether an ended game with players is to be stored; a game the book knows is passed over.
    bool New(const GameIdentity& identity) {
        ++read_;
        if (!book_.Knows(identity)) return true;
        ++known_;
        return false;
    }

    std::int32_t Read() const { return read_; }
    std::int32_t Known() const { return known_; }

private:
    friend class ServerPassBatch;
    GameStore& store_;
    LogBook& book_;
    std::int32_t before_;
    std::string_view playerName_;
    PlayerMatch his_;
    Totals& added_;
    std::string record_; // of the game being stored
    std::int32_t read_ = 0, known_ = 0;
};

// A chunk's whole games, finished on a worker thread: laid out as records, with the configured
// player's figures in each summed; in the sink's turn those the book does not know go into
// the pass, in one write for the chunk.
class ServerPassBatch : public ServerBatch {
public:
    explicit ServerPassBatch(ServerPassSink& sink)
        : sink_(sink), his_(sink.store_.Names(), sink.playerName_) {}

    void Clear() override {
        records_.clear();
        games_.clear();
    }
    void Finish(const GameSection& game) override {
        Game& finished = games_.emplace_back();
        finished.start = records_.size();
        finished.players = static_cast<std::int32_t>(game.players.size());
        EncodeSection(game, records_); // nothing for a game without players
        AddFigures(finished.figures, game, his_);
    }
    platform::Status Hand(std::span<const GameIdentity> identities) override {
        players_.clear();
        Totals figures;
        // The records as they are, unless a game among them is known: then those of the others.
        std::string* records = &records_;
        for (std::size_t g = 0; g < games_.size() && g < identities.size(); ++g) {
            const Game& game = games_[g];
            if (game.players == 0) continue;
            if (!sink_.New(identities[g])) {
                if (records == &records_) records = &kept_.assign(records_, 0, game.start);
                continue;
            }
            const std::size_t end = g + 1 < games_.size() ? games_[g + 1].start : records_.size();
            if (records == &kept_) kept_.append(records_, game.start, end - game.start);
            players_.push_back(game.players);
            // Numbered as it will be stored, so that the same game again in the chunk is known.
            sink_.book_.Add(sink_.before_ + sink_.store_.PassGames() +
                                static_cast<std::int32_t>(players_.size()),
                            identities[g]);
            AddTotals(figures, game.figures);
        }
        if (platform::Status stored = sink_.store_.AppendRecords(*records, players_); !stored)
            return stored;
        AddTotals(sink_.added_, figures);
        return {};
    }

private:
    struct Game {
        std::size_t start = 0; // its record's place in records_
        std::int32_t players = 0;
        Totals figures; // the configured player's
    };
    ServerPassSink& sink_;
    PlayerMatch his_; // the batch's own: it runs on a worker thread
    std::string records_;
    std::vector<Game> games_;
    std::string kept_;
    std::vector<std::int32_t> players_;
};

std::unique_ptr<ServerBatch> ServerPassSink::MakeBatch() {
    return std::make_unique<ServerPassBatch>(*this);
}

ParseResult Failed(std::string message) {
    return {ParseOutcome::Failed, std::move(message), {}, 0};
}

ParseResult Begin(GameStore& store) {
    if (platform::Status begun = store.BeginPass(); !begun) {
        const bool damaged = store.Damage() && *store.Damage() == begun.error();
        return {damaged ? ParseOutcome::Damaged : ParseOutcome::Failed, begun.error(), {}, 0};
    }
    return {};
}

// The pass over a console log: ParseLogAt with a PassTally, one pass of the store; `added` gets
// the totals of `playerName` in the games it stores.
ParseResult ParseConsoleAndStore(GameStore& store, LogBook& book, const std::string& logPath,
                                 std::string_view playerName, const ParseProgress& progress,
                                 Totals& added) {
    if (ParseResult begun = Begin(store); begun.outcome != ParseOutcome::Read) return begun;
    PassTally tally(store, book, playerName, added);
    ParseResult result = ParseLogAt(logPath, tally, progress);
    if (result.outcome != ParseOutcome::Read) {
        if (platform::Status undone = store.AbortPass(); !undone)
            result.message += "; " + undone.error();
        return result;
    }
    result.gamesStored = store.PassGames();
    if (platform::Status committed = store.CommitPass(); !committed) {
        // The log has its new name: the next look at the folder counts the games.
        result.outcome = ParseOutcome::Failed;
        result.message = committed.error();
    } else if (!result.message.empty()) {
        // Stored, for the log is archived; but its new name may not last, and the user hears so.
        result.outcome = ParseOutcome::Failed;
        result.message = GamesText(result.gamesStored) + " and archived the log as " +
                         result.archivedAs + ". " + result.message;
    }
    return result;
}

// The pass over a server's log, from where the last one stopped: its new games are one pass of
// the store, their identities written before games.dat counts them, and how far the log was
// read after.
ParseResult ParseServerAndStore(GameStore& store, LogBook& book, const std::string& logPath,
                                const platform::File& log, const platform::FileStamp& stamp,
                                std::int32_t before, std::string_view playerName,
                                const ParseProgress& progress, Totals& added) {
    const std::string path = AbsolutePath(logPath);
    const LogSource* known = book.Source(path);
    platform::Io<std::uint64_t> from = ResumePoint(log, stamp, known);
    if (!from) return Failed(platform::CannotOpen(logPath, from.error).message);
    const std::int32_t gamesBefore = from.value == 0 || !known ? 0 : known->games;

    if (ParseResult begun = Begin(store); begun.outcome != ParseOutcome::Read) return begun;
    ServerPassSink sink(store, book, before, playerName, added);
    const ServerRead read = ReadServerLog(log, from.value, stamp.size, sink, progress);
    auto abort = [&](std::string message) {
        if (platform::Status undone = store.AbortPass(); !undone) message += "; " + undone.error();
        return Failed(std::move(message));
    };
    if (read.error) return abort(platform::CannotOpen(logPath, read.error).message);
    if (!read.refused.empty()) return abort(read.refused);
    if (platform::Status flushed = store.FlushPass(); !flushed) return abort(flushed.error());
    const std::int32_t stored = store.PassGames();
    if (platform::Status written = book.WriteIdentities(before + stored); !written)
        return abort(written.error());
    if (platform::Status committed = store.CommitPass(); !committed) {
        // The identities name games that games.dat does not count: the next pass forgets them
        // and reads the log again from where the last one stopped.
        return Failed(committed.error());
    }

    ParseResult result;
    result.gamesStored = stored;
    result.server = true;
    result.gamesKnown = sink.Known();
    result.readTo = read.resumeAt;
    result.size = stamp.size;
    platform::Io<std::uint64_t> check = CheckOf(log, read.resumeAt);
    if (!check) return Failed(platform::CannotOpen(logPath, check.error).message);
    LogSource source;
    source.kind = SourceKind::Server;
    source.path = path;
    source.read = read.resumeAt;
    source.games = gamesBefore + sink.Read();
    source.device = stamp.device;
    source.inode = stamp.inode;
    source.check = check.value;
    book.SetSource(std::move(source));
    // Should this fail, the games are stored all the same; the next pass reads the log again
    // from where the last one stopped and passes over them.
    if (platform::Status written = book.WriteSources(); !written) {
        result.outcome = ParseOutcome::Failed;
        result.message = GamesText(stored) + ". " + written.error();
    }
    return result;
}

// The log at `logPath`, open, and which kind of log it is.
struct OpenLogOfKind {
    OpenedLog log;
    LogKind kind = LogKind::Console;
};

OpenLogOfKind Open(const std::string& logPath) {
    OpenLogOfKind open{OpenLog(logPath)};
    if (open.log.result.outcome != ParseOutcome::Read) return open;
    platform::Io<LogKind> kind = KindOfLog(open.log.file, open.log.stamp.size);
    if (!kind) {
        open.log.result = Failed(platform::CannotOpen(logPath, kind.error).message);
        return open;
    }
    // A log that holds no game yet is a console log without games, archived as such, unless
    // something writes it still: most likely a server that has just begun it, whose log is
    // read as it grows (a game's console log would be left to the game in any case).
    open.kind = kind.value;
    if (open.kind == LogKind::Undecided) {
        platform::Io<bool> held = open.log.file.HeldOpenForWriting();
        open.kind = held && held.value ? LogKind::Server : LogKind::Console;
    }
    return open;
}

} // namespace

ParseResult ParseLogFileCommand(GameStore& store, LogBook& book, const std::string& logPath,
                                std::string_view playerName, const ParseProgress& progress) {
    FolderHold hold = store.Hold();
    if (hold.outcome == FolderHold::Outcome::Busy) return {ParseOutcome::Busy, hold.message, {}, 0};
    if (hold.outcome == FolderHold::Outcome::Damaged)
        return {ParseOutcome::Damaged, hold.message, {}, 0};
    if (!hold) return {ParseOutcome::Failed, hold.message, {}, 0};
    // Every record is read before the log is touched: a damaged file stores nothing.
    platform::Result<Totals> before = store.SumTotals(playerName);
    if (!before) return Failed(before.error());
    if (store.Damage()) return {ParseOutcome::Damaged, *store.Damage(), {}, 0};
    platform::Result<std::int32_t> games = store.CountGames();
    if (!games) return Failed(games.error());
    if (platform::Status loaded = book.Load(*games); !loaded) return Failed(loaded.error());

    OpenLogOfKind log = Open(logPath);
    if (log.log.result.outcome != ParseOutcome::Read) return log.log.result;
    Totals added;
    ParseResult result =
        log.kind == LogKind::Server
            ? ParseServerAndStore(store, book, logPath, log.log.file, log.log.stamp, *games,
                                  playerName, progress, added)
            : ParseConsoleAndStore(store, book, logPath, playerName, progress, added);
    if (result.outcome != ParseOutcome::Read) return result;
    // The totals grow by the new games alone.
    Totals totals = *before;
    AddTotals(totals, added);
    if (platform::Status written = store.WriteTotals(totals, playerName); !written) {
        result.outcome = ParseOutcome::TotalsFailed;
        result.message = GamesText(result.gamesStored) +
                         (result.server ? "" : " and archived the log as " + result.archivedAs) +
                         ". " + written.error();
    }
    return result;
}

ParseResult ParseLogCommand(GameStore& store, std::string_view logFolder,
                            std::string_view playerName, const ParseProgress& progress) {
    LogBook book(store.GamesPath().parent_path());
    return ParseLogFileCommand(store, book, LogPath(logFolder), playerName, progress);
}

} // namespace fragtally

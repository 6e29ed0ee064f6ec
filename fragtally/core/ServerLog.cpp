// SPDX-License-Identifier: GPL-3.0-or-later
#include "fragtally/core/ServerLog.h"

#include "fragtally/core/SectionMerger.h"
#include "fragtally/core/ServerSections.h"
#include "game/Game.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace fragtally {

using platform::File;
using platform::Io;

namespace {

// The end of the last whole line in [from, size): what a server writes after it is a line still
// being written. Where no line ends within the longest line held, all of it is read (and the
// over-long line passed over).
Io<std::uint64_t> LastLineEnd(const File& log, std::uint64_t from, std::uint64_t size) {
    constexpr std::size_t Block = 1 << 16;
    std::vector<char> block(Block);
    for (std::uint64_t end = size; end > from && size - end < MaxLine;) {
        const std::uint64_t start = end - std::min<std::uint64_t>(Block, end - from);
        Io<std::size_t> got =
            log.ReadAt(block.data(), static_cast<std::size_t>(end - start), start);
        if (!got) return {0, got.error};
        if (const std::size_t nl = std::string_view(block.data(), got.value).rfind('\n');
            nl != std::string_view::npos)
            return {start + nl + 1, {}};
        end = start;
    }
    return {size - from >= MaxLine ? size : from, {}};
}

// A server log's chunks, and the games they hold followed from chunk to chunk as they are handed
// over: the players' names by client number, the game's identity and its sections merged.
class ServerWork : public ChunkWork {
public:
    explicit ServerWork(ServerSink& sink) : sink_(sink) {}

    std::unique_ptr<Counted> MakeCounted() override {
        auto chunk = std::make_unique<Chunk>();
        chunk->batch = sink_.MakeBatch();
        return chunk;
    }

    void Count(Counted& counted, std::string_view text, std::size_t from, std::size_t to,
               std::uint64_t offset) override {
        Chunk& c = static_cast<Chunk&>(counted);
        c.chunk.Count(text, from, to, offset);
        if (c.batch) {
            c.batch->Clear();
            for (std::size_t i = 0; i < c.chunk.games.size(); ++i)
                if (c.chunk.games[i].end != GameEnd::Open)
                    c.batch->Finish(c.chunk.sections.Section(i));
        }
        c.chunk.KeepText(!c.batch);
    }

    bool Hand(Counted& counted) override {
        const Chunk& c = static_cast<const Chunk&>(counted);
        const ServerChunk& chunk = c.chunk;
        if (open_) {
            CountLead(chunk);
            digest_.Append(chunk.leadDigest);
            if (chunk.leadEnd != GameEnd::Open && !End()) return false;
        }
        // The chunk's whole games, finished by its worker, come between the end of the game
        // before and the start of the one that goes on.
        if (c.batch) {
            identities_.clear();
            for (const ChunkGame& game : chunk.games)
                if (game.end != GameEnd::Open)
                    identities_.push_back({std::string(game.server), std::string(game.map),
                                           std::string(game.timestamp), game.digest.Value()});
            if (!identities_.empty()) {
                if (platform::Status handed = c.batch->Hand(identities_); !handed) {
                    failure_ = handed.error();
                    return false;
                }
            }
        }
        for (std::size_t i = 0; i < chunk.games.size(); ++i) {
            const ChunkGame& game = chunk.games[i];
            if (c.batch && game.end != GameEnd::Open) continue;
            open_ = true;
            openStart_ = game.start;
            identity_.server.assign(game.server);
            identity_.map.assign(game.map);
            identity_.timestamp.assign(game.timestamp);
            digest_ = game.digest;
            merged_.Merge(chunk.sections.Section(i));
            if (game.end != GameEnd::Open && !End()) return false;
        }
        if (open_ && !chunk.games.empty()) {
            // The chunk's last game goes on: its names as the chunk left them.
            names_.assign(MaxClients, {});
            for (const auto& [client, name] : chunk.names)
                names_[static_cast<std::size_t>(client)].assign(CutName(name));
        }
        return true;
    }

    bool Open() const { return open_; }
    std::uint64_t OpenStart() const { return openStart_; }
    const std::string& failure() const { return failure_; }

private:
    struct Chunk : Counted {
        ServerChunk chunk;
        std::unique_ptr<ServerBatch> batch; // its whole games, finished; none without batches
    };

    // The game's name for a player: his userinfo's, or where the log gave none, the line's.
    std::string_view Name(int client, std::string_view spelled) const {
        if (client < 0 || client >= MaxClients || names_[static_cast<std::size_t>(client)].empty())
            return spelled;
        return names_[static_cast<std::size_t>(client)];
    }

    // Counts the stretch of the game under way that the chunk holds. A new name is taken only
    // once what was counted under the old one is merged, so no section points at a name that
    // changed.
    void CountLead(const ServerChunk& chunk) {
        lead_.Clear();
        bool counted = false;
        auto flush = [&] {
            if (counted) merged_.Merge(lead_.Section(0));
            lead_.Clear();
            counted = false;
        };
        for (const LeadEvent& event : chunk.lead) {
            if (event.kind == ServerLineKind::Userinfo) {
                if (event.client < 0 || event.client >= MaxClients) continue;
                flush();
                names_[static_cast<std::size_t>(event.client)].assign(CutName(event.name));
                continue;
            }
            const std::string_view victim = Name(event.victim, event.victimName);
            if (event.obituary.kind == LineKind::SelfKill) {
                lead_.CountSuicide(event.obituary.index, victim);
            } else {
                lead_.CountKill(event.obituary.index, Name(event.client, event.name), victim);
            }
            counted = true;
        }
        flush();
    }

    // The game under way has ended: handed on where it has players, and forgotten.
    bool End() {
        open_ = false;
        identity_.digest = digest_.Value();
        names_.assign(MaxClients, {});
        const GameSection game = merged_.Game();
        platform::Status stored;
        if (!game.Empty()) stored = sink_.OnServerGame(identity_, game);
        merged_.Clear();
        if (!stored) failure_ = stored.error();
        return static_cast<bool>(stored);
    }

    ServerSink& sink_;
    SectionMerger merged_; // the game under way, so far
    SectionCounter lead_;
    std::vector<std::string> names_ = std::vector<std::string>(MaxClients);
    bool open_ = false;
    std::uint64_t openStart_ = 0;
    GameIdentity identity_;
    LineDigest digest_;
    std::vector<GameIdentity> identities_; // of a chunk's whole games
    std::string failure_;
};

} // namespace

Io<LogKind> KindOfLog(const File& log, std::uint64_t size) {
    constexpr std::size_t Block = 1 << 16;
    std::vector<char> block(Block);
    std::size_t held = 0; // the start of a line that the block before cut
    for (std::uint64_t offset = 0; offset < size;) {
        if (block.size() < held + Block) block.resize(held + Block); // a long line: seldom
        Io<std::size_t> got = log.ReadAt(block.data() + held, Block, offset);
        if (!got) return {LogKind::Undecided, got.error};
        offset += got.value;
        const bool last = got.value == 0 || offset >= size;
        std::string_view text(block.data(), held + got.value);
        while (!text.empty()) {
            std::size_t end = text.find('\n');
            if (end == std::string_view::npos) {
                if (!last) break;
                end = text.size();
            }
            const std::string_view line = text.substr(0, end);
            if (line.find(game::GameStartMarker) != std::string_view::npos)
                return {LogKind::Console, {}};
            if (ReadServerLine(line).kind == ServerLineKind::InitGame) return {LogKind::Server, {}};
            text.remove_prefix(std::min(end + 1, text.size()));
        }
        if (last) break;
        held = text.size() <= MaxLine ? text.size() : 0; // a longer line is neither
        std::memmove(block.data(), text.data(), held);
    }
    return {LogKind::Undecided, {}};
}

ServerRead ReadServerLog(const File& log, std::uint64_t from, std::uint64_t size, ServerSink& sink,
                         const ParseProgress& progress) {
    ServerRead read;
    Io<std::uint64_t> to = LastLineEnd(log, from, size);
    if (!to) {
        read.error = to.error;
        return read;
    }
    ServerWork work(sink);
    read.error = ReadChunks(log, from, to.value, work, progress);
    read.refused = work.failure();
    read.resumeAt = work.Open() ? work.OpenStart() : to.value;
    return read;
}

} // namespace fragtally

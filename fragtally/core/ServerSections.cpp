// SPDX-License-Identifier: GPL-3.0-or-later
#include "fragtally/core/ServerSections.h"

#include "fragtally/core/ScanLines.h"

#include <tuple>

namespace fragtally {

namespace {

// Turns one chunk of a server log into counted sections for the games that begin in it, and into a
// list of events for the game already under way at its start. Count runs each line through a small
// state machine: it starts in the lead, an InitGame line opens a game, and a ShutdownGame line
// leaves the chunk between games. Names and places are held by client number for the current game
// alone. What Count gathers are views into the caller's text, so KeepText has to run before that
// text is released.
enum class Place { Lead, InGame, Between };

} // namespace

void ServerChunk::Count(std::string_view text, std::size_t from, std::size_t to,
                        std::uint64_t offset) {
    kept_.Clear();
    lead.clear();
    leadDigest = {};
    leadEnd = GameEnd::Open;
    games.clear();
    sections.Clear();
    names.clear();
    known_.assign(MaxClients, {});
    places_.assign(MaxClients, NoPlace);

    Place place = Place::Lead;
    auto knows = [this](int client) {
        // The range is tested before the index is used, so a client number outside it falls back
        // to the name spelled on the line.
        return client >= 0 && client < MaxClients &&
               !known_[static_cast<std::size_t>(client)].empty();
    };
    // A player's place in the game's section, by his userinfo's name, found once; or by the name
    // the line spells.
    auto placeOf = [&](int client, std::string_view spelled) {
        if (!knows(client)) return sections.PlayerOf(spelled);
        std::uint32_t& at = places_[static_cast<std::size_t>(client)];
        if (at == NoPlace) at = sections.PlayerOf(known_[static_cast<std::size_t>(client)]);
        return at;
    };
    // Between games this changes nothing: after a ShutdownGame line, the next InitGame line leaves
    // the finished game marked Shutdown, not NextGame.
    auto ended = [&](GameEnd end) {
        if (place == Place::Lead) leadEnd = end;
        if (place == Place::InGame) games.back().end = end;
    };

    auto count = [&](std::string_view line, std::uint64_t lineStart) {
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const ServerLine read = ReadServerLine(line);
        switch (read.kind) {
        case ServerLineKind::None:
            return;
        case ServerLineKind::InitGame: {
            ended(GameEnd::NextGame);
            // The cleared counter already stands at its first section, so only the second and
            // later games open one. That keeps game i at section i.
            if (!games.empty()) sections.Begin();
            ChunkGame& game = games.emplace_back();
            game.start = lineStart;
            game.server = InfoValue(read.info, "sv_hostname");
            game.map = InfoValue(read.info, "mapname");
            game.timestamp = InfoValue(read.info, "g_timestamp");
            game.digest.Add(read.text);
            // Names and places belong to one game and its section. Carried over, they would credit
            // this game's kills to whoever held the client number before.
            known_.assign(MaxClients, {});
            places_.assign(MaxClients, NoPlace);
            place = Place::InGame;
            return;
        }
        case ServerLineKind::ShutdownGame:
            ended(GameEnd::Shutdown);
            place = Place::Between;
            return;
        default:
            break;
        }
        // Lines after a ShutdownGame line belong to no game, so they reach neither a digest nor a
        // count.
        if (place == Place::Between) return;
        const bool inLead = place == Place::Lead;
        (inLead ? leadDigest : games.back().digest).Add(read.text);

        LeadEvent event;
        event.kind = read.kind;
        event.client = read.client;
        if (read.kind == ServerLineKind::Userinfo) {
            event.name = InfoValue(read.info, "n");
            if (inLead) {
                lead.push_back(event);
            } else if (read.client >= 0 && read.client < MaxClients) {
                known_[static_cast<std::size_t>(read.client)] = event.name;
                // The old place belongs to the old name. Forgetting it makes the next kill look up
                // the new one, so a player renamed in mid-game is counted under each name for its
                // own stretch.
                places_[static_cast<std::size_t>(read.client)] = NoPlace;
            }
            return;
        }
        const bool kill = read.kind == ServerLineKind::Kill;
        event.obituary = kill ? ObituaryOf(read.means, read.client, read.victim)
                              : ObituaryOfFlag(read.team, read.event);
        // The line is already in the digest by now: a line that counts for nothing is still part
        // of the game's identity.
        if (event.obituary.kind == LineKind::None) return;
        // A flag line has a single player, who stands on both sides of the event.
        event.victim = kill ? read.victim : read.client;
        // The names the line spells, needed only for a player whose userinfo the chunk lacks.
        const bool own = event.obituary.kind == LineKind::SelfKill; // the victim's alone
        const bool spelled = inLead || !knows(event.victim) || (!own && !knows(event.client));
        if (spelled && kill) std::tie(event.name, event.victimName) = NamesOfKill(read.names);
        if (spelled && !kill) event.name = event.victimName = NameOfFlag(read.names);
        if (inLead) {
            lead.push_back(event);
            return;
        }
        if (own) {
            sections.CountSuicideOf(event.obituary.index, placeOf(event.victim, event.victimName));
        } else {
            // The killer is found before his victim, as a line's names are.
            const std::uint32_t killer = placeOf(event.client, event.name);
            sections.CountKillBetween(event.obituary.index, killer,
                                      placeOf(event.victim, event.victimName));
        }
    };
    ForEachServerLine(text, from, to, MaxLine, [&](std::size_t begin, std::size_t end) {
        // begin counts from the start of text: with offset 1000 and begin 40, the line starts at
        // byte 1040 of the file.
        count(text.substr(begin, end - begin), offset + begin);
    });
    if (place == Place::InGame)
        for (std::size_t client = 0; client < known_.size(); ++client)
            if (!known_[client].empty())
                names.emplace_back(static_cast<int>(client), known_[client]);
}

void ServerChunk::KeepText(bool wholeGames) {
    for (LeadEvent& event : lead) {
        event.name = kept_.Keep(event.name);
        event.victimName = kept_.Keep(event.victimName);
    }
    for (std::size_t i = 0; i < games.size(); ++i) {
        ChunkGame& game = games[i];
        game.server = kept_.Keep(game.server);
        game.map = kept_.Keep(game.map);
        game.timestamp = kept_.Keep(game.timestamp);
        // Without wholeGames, a finished game's section still points into the chunk's text and
        // must not be read once that is gone.
        if (wholeGames || game.end == GameEnd::Open) sections.KeepNames(i, kept_);
    }
    for (auto& [client, name] : names)
        name = kept_.Keep(name);
}

} // namespace fragtally

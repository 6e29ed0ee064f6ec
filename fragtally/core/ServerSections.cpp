// SPDX-License-Identifier: GPL-3.0-or-later
#include "fragtally/core/ServerSections.h"

#include <cstring>
#include <tuple>

namespace fragtally {

namespace {

enum class Place { Lead, InGame, Between };

} // namespace

void ServerChunk::Count(std::string_view text, std::size_t from, std::size_t to,
                        std::uint64_t offset) {
    lead.clear();
    leadDigest = {};
    leadEnd = GameEnd::Open;
    games.clear();
    sections.Clear();
    names.clear();
    known_.assign(MaxClients, {});

    Place place = Place::Lead;
    auto known = [this](int client, std::string_view spelled) {
        if (client < 0 || client >= MaxClients || known_[static_cast<std::size_t>(client)].empty())
            return spelled;
        return known_[static_cast<std::size_t>(client)];
    };
    auto ended = [&](GameEnd end) {
        if (place == Place::Lead) leadEnd = end;
        if (place == Place::InGame) games.back().end = end;
    };

    const char* const data = text.data();
    for (std::size_t begin = from; begin < to;) {
        const void* nl = std::memchr(data + begin, '\n', to - begin);
        const std::size_t end =
            nl ? static_cast<std::size_t>(static_cast<const char*>(nl) - data) : to;
        std::string_view line(data + begin, end - begin);
        const std::uint64_t lineStart = offset + begin;
        begin = end + 1;
        if (line.size() > MaxLine) continue;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const ServerLine read = ReadServerLine(line);
        switch (read.kind) {
        case ServerLineKind::None:
            continue;
        case ServerLineKind::InitGame: {
            ended(GameEnd::NextGame);
            if (!games.empty()) sections.Begin();
            ChunkGame& game = games.emplace_back();
            game.start = lineStart;
            game.server = InfoValue(read.info, "sv_hostname");
            game.map = InfoValue(read.info, "mapname");
            game.timestamp = InfoValue(read.info, "g_timestamp");
            game.digest.Add(read.text);
            known_.assign(MaxClients, {});
            place = Place::InGame;
            continue;
        }
        case ServerLineKind::ShutdownGame:
            ended(GameEnd::Shutdown);
            place = Place::Between;
            continue;
        default:
            break;
        }
        if (place == Place::Between) continue;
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
            }
            continue;
        }
        if (read.kind == ServerLineKind::Kill) {
            event.obituary = ObituaryOf(read.means, read.client, read.victim);
            std::tie(event.name, event.victimName) = NamesOfKill(read.names);
            event.victim = read.victim;
        } else {
            event.obituary = ObituaryOfFlag(read.team, read.event);
            event.name = event.victimName = NameOfFlag(read.names);
            event.victim = read.client;
        }
        if (event.obituary.kind == LineKind::None) continue;
        if (inLead) {
            lead.push_back(event);
            continue;
        }
        const std::string_view victim = known(event.victim, event.victimName);
        if (event.obituary.kind == LineKind::SelfKill) {
            sections.CountSuicide(event.obituary.index, victim);
        } else {
            sections.CountKill(event.obituary.index, known(event.client, event.name), victim);
        }
    }
    if (place == Place::InGame)
        for (std::size_t client = 0; client < known_.size(); ++client)
            if (!known_[client].empty())
                names.emplace_back(static_cast<int>(client), known_[client]);
}

} // namespace fragtally

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What tells one game of a server's log from every other: the server's name, the map, the
// moment the game began (its g_timestamp) and a digest of the game's lines. The same game read
// from a copy of the log, from an overlapping log, from a second server's mirror or from the
// console log of the same server has the same identity, and is stored once.
// games.dat.identities, beside games.dat, holds the identity of every stored game that came from
// a server's log, by its number in games.dat.

#include "fragtally/core/LineDigest.h"
#include "platform/Result.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fragtally {

struct GameIdentity {
    std::string server;    // sv_hostname, colour codes and all
    std::string map;       // mapname
    std::string timestamp; // g_timestamp; empty where the game module writes none
    std::uint64_t digest = 0;
    bool operator==(const GameIdentity&) const = default;
};

struct GameIdentityHash {
    std::size_t operator()(const GameIdentity& identity) const;
};

inline constexpr std::string_view IdentitiesFile = "games.dat.identities";

struct StoredIdentity {
    std::int32_t game = 0; // its number in games.dat, from 1
    GameIdentity identity;
    bool operator==(const StoredIdentity&) const = default;
};

// The file: the count of the games.dat it was written for, then the identities in the order of
// their games.
struct IdentityList {
    std::int32_t games = 0;
    std::vector<StoredIdentity> stored;
    bool operator==(const IdentityList&) const = default;
};

std::string EncodeIdentities(const IdentityList& list);
// Nothing for a file that is not whole: a line cut short or out of order.
std::optional<IdentityList> DecodeIdentities(std::string_view text);

// The identities of the stored games of `dataFolder` whose number is at most `games` (games.dat's
// count: a pass cut off may have written more); none where there is no such file. Fails, naming
// the file, where it cannot be read or is damaged.
platform::Result<std::vector<StoredIdentity>>
ReadGameIdentities(const std::filesystem::path& dataFolder, std::int32_t games);

} // namespace fragtally

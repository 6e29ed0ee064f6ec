// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The lines of a game server's log: games.log, which the game module writes (its g_log setting),
// or the console log of a dedicated server, which holds the same lines among the engine's own.
// In games.log each line begins with the game's clock ("  3:14 "); on the console it does not.
// Players are known by their client numbers; the names are those of their userinfo.

#include "fragtally/core/Classify.h"

#include <cstdint>
#include <string_view>
#include <utility>

namespace fragtally {

enum class ServerLineKind : std::uint8_t {
    None,
    InitGame,     // a game begins: "InitGame: \sv_hostname\...\mapname\...\g_timestamp\..."
    ShutdownGame, // it ends
    Userinfo,     // "ClientUserinfoChanged: 3 n\Name\t\0\model\..."
    Kill,         // "Kill: 3 1 6: Killer killed Victim by MOD_ROCKET"
    Flag,         // "CTF: 3 2 1: Name captured the BLUE flag!", and the flag's other events
};

struct ServerLine {
    ServerLineKind kind = ServerLineKind::None;
    std::string_view text;  // the line without the clock and the line end
    std::string_view info;  // InitGame: the server's settings; Userinfo: the client's
    int client = -1;        // Userinfo, Flag: the player's client number; Kill: the killer's
    int victim = -1;        // Kill: the victim's client number
    int team = 0;           // Flag: the flag's team, 1 red, 2 blue
    int event = -1;         // Flag: 0 taken, 1 captured, 2 returned, 3 its carrier fragged
    std::string_view means; // Kill: the means of death, "MOD_ROCKET"
    std::string_view names; // Kill: "Killer killed Victim", as the line spells them; Flag: the
                            // message, "Name captured the BLUE flag!"
};

// The line end already removed. A line that is none of the kinds above, or is cut short, is
// None.
ServerLine ReadServerLine(std::string_view line);

// Whether the first two letters of a line's text (after the clock) may begin one of the kinds
// above: "Ki"ll, "Cl"ientUserinfoChanged, "CT"F, "In"itGame, "Sh"utdownGame. Without a branch:
// most lines of a server's log (items, scores, chat) are judged by this alone, in no order a
// processor could guess.
inline bool MayBeServerKind(char first, char second) {
    const auto key = static_cast<unsigned>(static_cast<unsigned char>(first) |
                                           static_cast<unsigned char>(second) << 8);
    const auto is = [key](const char(&letters)[3]) -> unsigned {
        return key == static_cast<unsigned>(static_cast<unsigned char>(letters[0]) |
                                            static_cast<unsigned char>(letters[1]) << 8);
    };
    return (is("Ki") | is("Cl") | is("CT") | is("In") | is("Sh")) != 0;
}

// Whether a line has the clock as the game module writes it ("  3:14 "), seven characters
// before its text.
inline bool HasGameClock(std::string_view line) {
    return line.size() > 8 && line[3] == ':' && line[6] == ' ';
}

// False for a line that is certainly none of the kinds above, by its first two letters after
// the clock.
inline bool MayBeServerLine(std::string_view line) {
    // The clock as the game module writes it, else whatever of one there is.
    std::size_t i = 0;
    if (HasGameClock(line)) {
        i = 7;
    } else {
        while (i < line.size() &&
               (line[i] == ' ' || line[i] == ':' || (line[i] >= '0' && line[i] <= '9')))
            ++i;
    }
    return i + 1 < line.size() && MayBeServerKind(line[i], line[i + 1]);
}

// The value of `key` in an info string ("\key\value\key\value", the leading backslash optional);
// empty where the key is missing.
std::string_view InfoValue(std::string_view info, std::string_view key);

// The killer's and the victim's names as a kill line spells them ("Killer killed Victim"), for
// a player whose userinfo the log does not hold: cut at the first " killed ".
std::pair<std::string_view, std::string_view> NamesOfKill(std::string_view names);

// The same for the player a flag's message names.
std::string_view NameOfFlag(std::string_view message);

// The client numbers of players: a killer outside them is the world (1022), or a thing of it.
inline constexpr int MaxClients = 64;

// What a player's console prints for a kill, as the message of Classify.h it counts by: a
// KillOrCapture index for the killer (the victim named), a SelfKill index for the victim, or
// None where the console's obituary is not one of the messages counted. The console's rules
// decide: a death by the world's means (falling, lava, a hurting trigger ...) is the victim's own
// whoever caused it; a kill of oneself is "killed himself" unless it was a splash of one's own
// grenade, rocket, plasma or BFG; a kill by another player is his by the weapon.
struct Obituary {
    LineKind kind = LineKind::None;
    int index = -1;
};
Obituary ObituaryOf(std::string_view means, int killer, int victim);

// A flag captured, as the console's capture message counts it; None for the flag's other
// events.
Obituary ObituaryOfFlag(int team, int event);

} // namespace fragtally

// SPDX-License-Identifier: GPL-3.0-or-later
#include "fragtally/core/ServerLines.h"

#include "fragtally/core/Bytes.h"

#include <array>
#include <vector>

namespace fragtally {

namespace {

// The means of death the game module names, and the console's obituary of each as the message
// it counts by (a place in KillMessages or SuicideMessages): by another player, of oneself, and
// the message that stands for the means whoever died by it.
constexpr int NoMessage = -1;
constexpr int KilledHimself = 10; // the console's word for a kill of oneself by any other means
struct Means {
    std::string_view name;
    int byPlayer = NoMessage; // a kill message: the killer counts it
    int ofSelf = KilledHimself;
    // The console has a message of its own for the means, whoever caused the death: a suicide
    // message that the victim counts, or none of the messages counted.
    bool ownMessage = false;
    int ofVictim = NoMessage;
};
constexpr std::array<Means, 28> MeansOfDeath{{
    {"MOD_UNKNOWN"},
    {"MOD_SHOTGUN", 2},
    {"MOD_GAUNTLET", 0},
    {"MOD_MACHINEGUN", 1},
    {"MOD_GRENADE", 3},
    {"MOD_GRENADE_SPLASH", 4, 0},
    {"MOD_ROCKET", 5},
    {"MOD_ROCKET_SPLASH", 6, 2},
    {"MOD_PLASMA", 9},
    {"MOD_PLASMA_SPLASH", 9, 4},
    {"MOD_RAILGUN", 8},
    {"MOD_LIGHTNING", 7},
    {"MOD_BFG", 10},
    {"MOD_BFG_SPLASH", 10, 6},
    {"MOD_WATER", NoMessage, KilledHimself, true},
    {"MOD_SLIME", NoMessage, KilledHimself, true},
    {"MOD_LAVA", NoMessage, KilledHimself, true, 8},
    {"MOD_CRUSH", NoMessage, KilledHimself, true},
    {"MOD_TELEFRAG", 11},
    {"MOD_FALLING", NoMessage, KilledHimself, true, 7},
    {"MOD_SUICIDE", NoMessage, KilledHimself, true},
    {"MOD_TARGET_LASER", NoMessage, KilledHimself, true},
    {"MOD_TRIGGER_HURT", NoMessage, KilledHimself, true, 9},
    // The mission pack's weapons: their obituaries are none of the messages counted.
    {"MOD_NAIL"},
    {"MOD_CHAINGUN"},
    {"MOD_PROXIMITY_MINE", NoMessage, NoMessage},
    {"MOD_KAMIKAZE", NoMessage, NoMessage},
    {"MOD_JUICED"},
}};
// A means the table does not know (a mod's own) is taken as MOD_UNKNOWN is.
constexpr Means Unknown{"MOD_UNKNOWN"};

// The table by the length of the names, which tells most of them apart: a kill line costs a
// compare or two.
class MeansByLength {
public:
    MeansByLength() {
        for (const Means& means : MeansOfDeath)
            if (means.name.size() < lists_.size()) lists_[means.name.size()].push_back(&means);
    }
    const Means& Named(std::string_view name) const {
        if (name.size() >= lists_.size()) return Unknown;
        for (const Means* means : lists_[name.size()])
            if (SameBytes(means->name.data(), name.data(), name.size())) return *means;
        return Unknown;
    }

private:
    std::array<std::vector<const Means*>, 24> lists_;
};

const Means& MeansNamed(std::string_view name) {
    static const MeansByLength table;
    return table.Named(name);
}

// The game's clock before a line of games.log: spaces, minutes, a colon, seconds and a space.
// The console copies a line less the clock's usual seven characters: after a thousand minutes
// of one game a space of the clock is left before it.
std::string_view WithoutClock(std::string_view line) {
    std::size_t start = 0;
    while (start < line.size() && line[start] == ' ')
        ++start;
    line.remove_prefix(start);
    std::size_t i = 0;
    while (i < line.size() && line[i] >= '0' && line[i] <= '9')
        ++i;
    if (i == 0 || i >= line.size() || line[i] != ':') return line;
    const std::size_t seconds = ++i;
    while (i < line.size() && line[i] >= '0' && line[i] <= '9')
        ++i;
    if (i == seconds || i >= line.size() || line[i] != ' ') return line;
    return line.substr(i + 1);
}

// Reads a number (its sign, and at most nine digits: no game numbers more) and the one
// separator after it; false when there is none.
bool Number(std::string_view& text, int& value, char separator) {
    std::size_t i = 0;
    const bool negative = i < text.size() && text[i] == '-';
    if (negative) ++i;
    const std::size_t digits = i;
    int number = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        if (i - digits == 9) return false;
        number = number * 10 + (text[i] - '0');
    }
    if (i == digits || i >= text.size() || text[i] != separator) return false;
    value = negative ? -number : number;
    text.remove_prefix(i + 1);
    return true;
}

bool Begins(std::string_view text, std::string_view word) {
    return text.size() >= word.size() && SameBytes(text.data(), word.data(), word.size());
}

} // namespace

ServerLine ReadServerLine(std::string_view line) {
    ServerLine result;
    std::string_view text = WithoutClock(line);
    if (text.empty()) return result;
    result.text = text;
    // The kinds by their first letters, so that the many lines of no interest cost a look or two.
    switch (text[0]) {
    case 'K': {
        constexpr std::string_view Word = "Kill: ";
        if (!Begins(text, Word)) break;
        std::string_view rest = text.substr(Word.size());
        int means = 0;
        if (!Number(rest, result.client, ' ') || !Number(rest, result.victim, ' ') ||
            !Number(rest, means, ':') || !Begins(rest, " "))
            break;
        rest.remove_prefix(1);
        const std::size_t by = rest.rfind(" by ");
        if (by == std::string_view::npos) break;
        result.means = rest.substr(by + 4);
        result.names = rest.substr(0, by);
        result.kind = ServerLineKind::Kill;
        return result;
    }
    case 'C': {
        constexpr std::string_view Userinfo = "ClientUserinfoChanged: ";
        constexpr std::string_view Flag = "CTF: ";
        constexpr std::string_view EliminationFlag = "CTF_ELIMINATION: ";
        if (Begins(text, Userinfo)) {
            std::string_view rest = text.substr(Userinfo.size());
            if (!Number(rest, result.client, ' ')) break;
            result.info = rest;
            result.kind = ServerLineKind::Userinfo;
            return result;
        }
        // CTF elimination numbers its rounds first.
        const bool elimination = Begins(text, EliminationFlag);
        if (!elimination && !Begins(text, Flag)) break;
        std::string_view rest = text.substr(elimination ? EliminationFlag.size() : Flag.size());
        int round = 0;
        if ((elimination && !Number(rest, round, ' ')) || !Number(rest, result.client, ' ') ||
            !Number(rest, result.team, ' ') || !Number(rest, result.event, ':'))
            break;
        if (Begins(rest, " ")) rest.remove_prefix(1);
        result.names = rest;
        result.kind = ServerLineKind::Flag;
        return result;
    }
    case 'I': {
        constexpr std::string_view Word = "InitGame:";
        if (!Begins(text, Word)) break;
        result.info = text.substr(Word.size());
        if (!result.info.empty() && result.info[0] == ' ') result.info.remove_prefix(1);
        result.kind = ServerLineKind::InitGame;
        return result;
    }
    case 'S':
        if (!Begins(text, "ShutdownGame:")) break;
        result.kind = ServerLineKind::ShutdownGame;
        return result;
    default:
        break;
    }
    return {};
}

std::string_view InfoValue(std::string_view info, std::string_view key) {
    if (!info.empty() && info[0] == '\\') info.remove_prefix(1);
    while (!info.empty()) {
        const std::size_t keyEnd = info.find('\\');
        if (keyEnd == std::string_view::npos) return {};
        const std::string_view name = info.substr(0, keyEnd);
        info.remove_prefix(keyEnd + 1);
        const std::size_t valueEnd = info.find('\\');
        const std::string_view value = info.substr(0, valueEnd);
        if (name == key) return value;
        if (valueEnd == std::string_view::npos) return {};
        info.remove_prefix(valueEnd + 1);
    }
    return {};
}

std::string_view NameOfFlag(std::string_view message) {
    return message.substr(0, message.find(" captured the "));
}

std::pair<std::string_view, std::string_view> NamesOfKill(std::string_view names) {
    constexpr std::string_view Killed = " killed ";
    const std::size_t at = names.find(Killed);
    if (at == std::string_view::npos) return {names, {}};
    return {names.substr(0, at), names.substr(at + Killed.size())};
}

Obituary ObituaryOf(std::string_view means, int killer, int victim) {
    const Means& death = MeansNamed(means);
    const bool byPlayer = killer >= 0 && killer < MaxClients;
    if (byPlayer && killer == victim) {
        if (death.ofSelf == NoMessage) return {};
        return {LineKind::SelfKill, death.ofSelf};
    }
    if (death.ownMessage) {
        if (death.ofVictim == NoMessage) return {};
        return {LineKind::SelfKill, death.ofVictim};
    }
    if (!byPlayer || death.byPlayer == NoMessage) return {};
    return {LineKind::KillOrCapture, death.byPlayer};
}

Obituary ObituaryOfFlag(int team, int event) {
    constexpr int Captured = 1, Red = 1, Blue = 2;
    constexpr int CapturedBlue = 12, CapturedRed = 13;
    if (event != Captured || (team != Red && team != Blue)) return {};
    return {LineKind::KillOrCapture, team == Blue ? CapturedBlue : CapturedRed};
}

} // namespace fragtally

// SPDX-License-Identifier: GPL-3.0-or-later
#include "fragtally/core/ServerLines.h"

#include "fragtally/core/Bytes.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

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

// The table by a hash of the names' lengths and two of their letters, which tells them apart:
// a kill line costs a compare.
class MeansTable {
public:
    MeansTable() {
        for (const Means& means : MeansOfDeath) {
            std::size_t at = Slot(means.name);
            while (slots_[at])
                at = (at + 1) % slots_.size();
            slots_[at] = &means;
        }
    }
    const Means& Named(std::string_view name) const {
        if (name.size() < Shortest) return Unknown;
        for (std::size_t at = Slot(name); slots_[at]; at = (at + 1) % slots_.size())
            if (slots_[at]->name.size() == name.size() &&
                SameBytes(slots_[at]->name.data(), name.data(), name.size()))
                return *slots_[at];
        return Unknown;
    }

private:
    // Every name is "MOD_" and a word of at least three letters.
    static constexpr std::size_t Shortest = 7;
    static std::size_t Slot(std::string_view name) {
        const auto letter = [&](std::size_t i) { return static_cast<unsigned char>(name[i]); };
        return (name.size() * 7 + letter(4) * 10 + letter(5) * 4) % Size; // no two names share one
    }
    static constexpr std::size_t Size = 64;
    std::array<const Means*, Size> slots_{};
};

const Means& MeansNamed(std::string_view name) {
    static const MeansTable table;
    return table.Named(name);
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The game's clock before a line of games.log: spaces, minutes, a colon, seconds and a space.
// The console copies a line less the clock's usual seven characters: after a thousand minutes
// of one game a space of the clock is left before it.
std::string_view WithoutClock(std::string_view line) {
    // The clock as the game module writes it ("%3i:%i%i "), most lines of games.log: at a glance.
    if (line.size() >= 7 && line[3] == ':' && line[6] == ' ' && IsDigit(line[2]) &&
        IsDigit(line[4]) && IsDigit(line[5]) &&
        (IsDigit(line[1]) ? IsDigit(line[0]) || line[0] == ' ' : line[1] == ' ' && line[0] == ' '))
        return line.substr(7);
    std::size_t start = 0;
    while (start < line.size() && line[start] == ' ')
        ++start;
    line.remove_prefix(start);
    std::size_t i = 0;
    while (i < line.size() && IsDigit(line[i]))
        ++i;
    if (i == 0 || i >= line.size() || line[i] != ':') return line;
    const std::size_t seconds = ++i;
    while (i < line.size() && IsDigit(line[i]))
        ++i;
    if (i == seconds || i >= line.size() || line[i] != ' ') return line;
    return line.substr(i + 1);
}

// Reads a number (its sign, and at most nine digits: no game numbers more) and the one
// separator after it; false when there is none. A cursor rather than a string_view: the three
// numbers of every kill line are read through it.
struct Cursor {
    const char* at;
    const char* end;

    bool Number(int& value, char separator) {
        const char* p = at;
        const bool negative = p != end && *p == '-';
        if (negative) ++p;
        const char* const digits = p;
        int number = 0;
        for (; p != end && IsDigit(*p); ++p) {
            if (p - digits == 9) return false;
            number = number * 10 + (*p - '0');
        }
        if (p == digits || p == end || *p != separator) return false;
        value = negative ? -number : number;
        at = p + 1;
        return true;
    }
    std::string_view Rest() const { return {at, static_cast<std::size_t>(end - at)}; }
};

bool Begins(std::string_view text, std::string_view word) {
    return text.size() >= word.size() && SameBytes(text.data(), word.data(), word.size());
}

// The place of the last space in `text`, or npos: eight bytes at a time from its end where the
// processor keeps a word's first byte lowest, a means of death being a word or two of them.
std::size_t LastSpace(std::string_view text) {
    std::size_t end = text.size();
    if constexpr (std::endian::native == std::endian::little) {
        constexpr std::uint64_t Low7 = 0x7F7F7F7F7F7F7F7Full, High = 0x8080808080808080ull;
        for (; end >= 8; end -= 8) {
            std::uint64_t word;
            std::memcpy(&word, text.data() + end - 8, 8);
            const std::uint64_t x = word ^ 0x2020202020202020ull; // a space is a zero byte
            // The high bit of each zero byte, exactly: no carry crosses from one byte to the next.
            const std::uint64_t spaces = ~(((x & Low7) + Low7) | x) & High;
            if (spaces != 0)
                return end - 8 + static_cast<std::size_t>(63 - std::countl_zero(spaces)) / 8;
        }
    }
    return text.substr(0, end).rfind(' ');
}

// Where " by " last stands in a kill line's rest, before the means of death: the means is one
// word, so the last space mostly tells, and the search from the end is needed only where it does
// not.
std::size_t LastBy(std::string_view rest) {
    constexpr std::string_view By = " by ";
    const std::size_t space = LastSpace(rest);
    if (space != std::string_view::npos && space >= 3 && Begins(rest.substr(space - 3), By))
        return space - 3;
    return rest.rfind(By);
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
        Cursor numbers{text.data() + Word.size(), text.data() + text.size()};
        int means = 0;
        if (!numbers.Number(result.client, ' ') || !numbers.Number(result.victim, ' ') ||
            !numbers.Number(means, ':') || numbers.at == numbers.end || *numbers.at != ' ')
            break;
        ++numbers.at;
        const std::string_view rest = numbers.Rest();
        const std::size_t by = LastBy(rest);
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
            Cursor rest{text.data() + Userinfo.size(), text.data() + text.size()};
            if (!rest.Number(result.client, ' ')) break;
            result.info = rest.Rest();
            result.kind = ServerLineKind::Userinfo;
            return result;
        }
        // CTF elimination numbers its rounds first.
        const bool elimination = Begins(text, EliminationFlag);
        if (!elimination && !Begins(text, Flag)) break;
        const std::size_t word = elimination ? EliminationFlag.size() : Flag.size();
        Cursor rest{text.data() + word, text.data() + text.size()};
        int round = 0;
        if ((elimination && !rest.Number(round, ' ')) || !rest.Number(result.client, ' ') ||
            !rest.Number(result.team, ' ') || !rest.Number(result.event, ':'))
            break;
        if (rest.at != rest.end && *rest.at == ' ') ++rest.at;
        result.names = rest.Rest();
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

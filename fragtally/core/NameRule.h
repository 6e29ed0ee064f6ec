// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which stored names are one player's. Players change colours and spellings: the aliases file in
// the data folder gives, a line per player, the name to show and then the names that count as
// his, apart by tabs, exact bytes; by plain names (--by-plain-name), names equal once their colour
// codes are dropped count as one, the aliases too. Without either every name is a player of its
// own, compared exactly, as the stored games spell it.

#include "platform/Result.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>

namespace fragtally {

inline constexpr std::string_view AliasesFile = "aliases";

class NameRule {
public:
    NameRule() = default; // every name exact

    // The rule of `dataFolder`: its aliases file, if it has one. A line that gives no name to
    // show, or a name that two lines give to two players, is refused with the line.
    static platform::Result<NameRule> Read(const std::filesystem::path& dataFolder,
                                           bool byPlainName);
    // The same for the text of an aliases file named `file`.
    static platform::Result<NameRule> Parse(std::string_view text, bool byPlainName,
                                            const std::string& file);

    bool Exact() const { return !byPlainName_ && aliases_.empty(); }

    // The player a name is: the name his aliases line shows, else (by plain names) the name
    // without its colour codes, else the name itself.
    std::string PlayerOf(std::string_view name) const;
    // Whether `name` is one of an aliases line's names.
    bool Aliased(std::string_view name) const;

    // What totals.dat's mark says its figures were summed for: the name alone where every name
    // is exact, else the name and the rule.
    std::string MarkOf(std::string_view playerName) const;

private:
    std::string Key(std::string_view name) const;

    bool byPlainName_ = false;
    std::unordered_map<std::string, std::string> aliases_; // a name's key: the name shown
    std::uint64_t digest_ = 0;                             // of the aliases file's text
};

// Asks of one stored name after another whether it is one player's: where every name is exact at
// once, else each distinct name once. One per thread.
class PlayerMatch {
public:
    PlayerMatch(const NameRule& rule, std::string_view player);
    bool operator()(std::string_view name);

private:
    const NameRule* rule_;
    std::string exact_;  // the player's name as the games spell it
    std::string player_; // the player, as the rule names him
    std::unordered_map<std::string, bool> seen_;
};

} // namespace fragtally

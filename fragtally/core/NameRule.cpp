// SPDX-License-Identifier: GPL-3.0-or-later
#include "fragtally/core/NameRule.h"

#include "fragtally/core/GameIdentity.h"
#include "fragtally/core/Tally.h"
#include "game/Game.h"
#include "platform/AtomicFile.h"

namespace fragtally {

namespace {

// A few names per player; far below this.
constexpr std::uint64_t FileLimit = 1 << 24;

} // namespace

// Aliases are stored and looked up under this key alike, so both sides are cut and stripped the
// same way. By plain names "^1Bob" and "Bob" give one key, by exact names two.
std::string NameRule::Key(std::string_view name) const {
    name = CutName(name);
    return byPlainName_ ? game::PlainName(name) : std::string(name);
}

platform::Result<NameRule> NameRule::Read(const std::filesystem::path& dataFolder,
                                          bool byPlainName) {
    const std::filesystem::path path = dataFolder / AliasesFile;
    // Only a missing file means a rule without aliases. On any other error the read below is still
    // tried, and its failure is returned rather than an empty rule.
    if (platform::StampOf(path).error == std::errc::no_such_file_or_directory) {
        NameRule rule;
        rule.byPlainName_ = byPlainName;
        return rule;
    }
    platform::Result<std::string> text = platform::ReadWholeFile(path, FileLimit);
    if (!text) return platform::Failure{text.error()};
    return Parse(*text, byPlainName, path.string());
}

platform::Result<NameRule> NameRule::Parse(std::string_view text, bool byPlainName,
                                           const std::string& file) {
    NameRule rule;
    rule.byPlainName_ = byPlainName;
    LineDigest digest;
    // Taken before the loop, which uses `text` up as it goes. It covers the whole text, so
    // reordering two lines is enough to change the mark that MarkOf builds.
    digest.Add(text);
    rule.digest_ = digest.Value();
    std::unordered_map<std::string, std::size_t> lineOf; // a key: the line that gave it
    for (std::size_t number = 1; !text.empty(); ++number) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        // A carriage return left by a Windows line end would otherwise become part of the last
        // name on the line.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty()) continue;
        const std::string at = file + " line " + std::to_string(number) + ": ";
        const std::size_t tab = line.find('\t');
        const std::string shown(CutName(line.substr(0, tab)));
        if (shown.empty()) return platform::Failure{at + "it gives no name to show"};
        // Starts from the whole line, so the name shown counts as an alias too: Bob, a tab and B0b
        // give two keys, both for Bob.
        std::string_view names = line;
        while (!names.empty()) {
            const std::size_t next = names.find('\t');
            const std::string_view name = names.substr(0, next);
            names.remove_prefix(next == std::string_view::npos ? names.size() : next + 1);
            if (name.empty()) continue; // tabs in a row
            const std::string key = rule.Key(name);
            // emplace keeps an entry that is already there, so a name repeated for the same player
            // does no harm and lineOf stays at the first line that gave it.
            auto [found, added] = rule.aliases_.emplace(key, shown);
            if (!added && found->second != shown)
                return platform::Failure{at + "\"" + std::string(name) + "\" counts already as " +
                                         found->second + "'s (line " + std::to_string(lineOf[key]) +
                                         ")"};
            if (added) lineOf[key] = number;
        }
    }
    return rule;
}

std::string NameRule::PlayerOf(std::string_view name) const {
    std::string key = Key(name);
    if (auto found = aliases_.find(key); found != aliases_.end()) return found->second;
    return key;
}

bool NameRule::Aliased(std::string_view name) const {
    return aliases_.contains(Key(name));
}

std::string NameRule::MarkOf(std::string_view playerName) const {
    std::string mark(CutName(playerName));
    if (Exact()) return mark;
    // No name holds a NUL: what follows it is the rule.
    mark += '\0';
    mark += byPlainName_ ? "plain " : "exact ";
    // A file of blank lines alone has a digest but no aliases. It is marked 0, as a missing file
    // is, since both rules name players alike.
    mark += std::to_string(aliases_.empty() ? 0 : digest_);
    return mark;
}

// The player may be given under any of his names, since PlayerOf turns it into the one shown.
// `rule` is kept by pointer and must outlive this object.
PlayerMatch::PlayerMatch(const NameRule& rule, std::string_view player)
    : rule_(&rule), exact_(CutName(player)), player_(rule.PlayerOf(player)) {}

bool PlayerMatch::operator()(std::string_view name) {
    if (rule_->Exact()) return name == exact_;
    auto found = seen_.find(std::string(name));
    if (found == seen_.end())
        found = seen_.emplace(std::string(name), rule_->PlayerOf(name) == player_).first;
    return found->second;
}

} // namespace fragtally

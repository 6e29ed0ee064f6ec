// SPDX-License-Identifier: GPL-3.0-or-later
#include "fragtally/core/GameIdentity.h"

#include "fragtally/core/TextFields.h"
#include "platform/AtomicFile.h"

#include <charconv>

namespace fragtally {

namespace {

// Turns the list of game identities into text and back, and reads that text from the data folder.
// The text is a fixed first line, a line with the count of games, then a line for each identity
// with five tab-separated fields: game number, digest, timestamp, map, server. Encoder and decoder
// hold this layout separately, so a change to one needs the same change in the other. Reading
// decodes the whole file or fails, then drops the identities numbered beyond the caller's count.
constexpr std::string_view Header = "fragtally game identities";
// An identity is a few dozen bytes; a file of a million games stays well below this.
constexpr std::uint64_t FileLimit = std::uint64_t(1) << 30;

// Succeeds when the number takes up the whole text: "12" parses, while "12x", " 12", an empty
// field or a value too big for the type fails.
template <class Number> bool ParseNumber(std::string_view text, Number& value, int base = 10) {
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    return error == std::errc() && end == text.data() + text.size() && !text.empty();
}

// Fills the digits from the right, lowest four bits first, and keeps the leading zeros: 0x2a
// becomes fourteen zeros and "2a". The decoder refuses a digest of any other width.
void AppendHexDigest(std::string& out, std::uint64_t digest) {
    char text[16];
    for (int i = 15; i >= 0; --i, digest >>= 4)
        text[i] = "0123456789abcdef"[digest & 0xF];
    out.append(text, sizeof text);
}

} // namespace

// Equality still compares all four fields, so two games that share a digest merely land in the
// same bucket.
std::size_t GameIdentityHash::operator()(const GameIdentity& identity) const {
    return static_cast<std::size_t>(identity.digest);
}

std::string EncodeIdentities(const IdentityList& list) {
    std::string text = std::string(Header) + "\ngames\t" + std::to_string(list.games) + "\n";
    // A line a game, appended field by field: the file holds every game of the servers' logs.
    for (const StoredIdentity& stored : list.stored) {
        const GameIdentity& id = stored.identity;
        text += std::to_string(stored.game);
        text += '\t';
        AppendHexDigest(text, id.digest);
        for (const std::string* field : {&id.timestamp, &id.map, &id.server}) {
            text += '\t';
            AppendField(text, *field);
        }
        text += '\n';
    }
    return text;
}

std::optional<IdentityList> DecodeIdentities(std::string_view text) {
    // Takes the next line off the front of the text. The last line needs its newline too, which is
    // how a file cut off in mid-line is noticed.
    auto line = [&text]() -> std::optional<std::string_view> {
        const std::size_t end = text.find('\n');
        if (end == std::string_view::npos) return std::nullopt; // cut short
        std::string_view found = text.substr(0, end);
        text.remove_prefix(end + 1);
        return found;
    };
    IdentityList list;
    // Declarators are initialized from left to right, so the header is taken before the counts.
    std::optional<std::string_view> header = line(), counts = line();
    if (!header || *header != Header || !counts) return std::nullopt;
    std::vector<std::string_view> fields = SplitFields(*counts);
    if (fields.size() != 2 || fields[0] != "games" || !ParseNumber(fields[1], list.games) ||
        list.games < 0)
        return std::nullopt;
    while (!text.empty()) {
        std::optional<std::string_view> entry = line();
        if (!entry) return std::nullopt;
        fields = SplitFields(*entry);
        StoredIdentity stored;
        if (fields.size() != 5 || !ParseNumber(fields[0], stored.game) || fields[1].size() != 16 ||
            !ParseNumber(fields[1], stored.identity.digest, 16))
            return std::nullopt;
        // In the order of their games, each game once.
        if (stored.game < 1 || (!list.stored.empty() && stored.game <= list.stored.back().game))
            return std::nullopt;
        auto timestamp = UnescapeField(fields[2]), map = UnescapeField(fields[3]),
             server = UnescapeField(fields[4]);
        if (!timestamp || !map || !server) return std::nullopt;
        stored.identity.timestamp = std::move(*timestamp);
        stored.identity.map = std::move(*map);
        stored.identity.server = std::move(*server);
        list.stored.push_back(std::move(stored));
    }
    return list;
}

platform::Result<std::vector<StoredIdentity>>
ReadGameIdentities(const std::filesystem::path& dataFolder, std::int32_t games) {
    const std::filesystem::path path = dataFolder / IdentitiesFile;
    // A missing file means no identities yet; any other trouble is left for the read below to
    // report.
    if (platform::StampOf(path).error == std::errc::no_such_file_or_directory)
        return std::vector<StoredIdentity>();
    platform::Result<std::string> text = platform::ReadWholeFile(path, FileLimit);
    if (!text) return platform::Failure{text.error()};
    std::optional<IdentityList> list = DecodeIdentities(*text);
    if (!list) return platform::Failure{path.string() + " is damaged"};
    std::vector<StoredIdentity>& stored = list->stored;
    // The decoder has checked that game numbers rise, so trimming from the back is enough: with a
    // count of 10, games 8, 10, 11 and 12 leave 8 and 10.
    while (!stored.empty() && stored.back().game > games)
        stored.pop_back();
    return std::move(stored);
}

} // namespace fragtally

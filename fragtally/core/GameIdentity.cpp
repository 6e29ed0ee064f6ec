// SPDX-License-Identifier: GPL-3.0-or-later
#include "fragtally/core/GameIdentity.h"

#include "fragtally/core/TextFields.h"
#include "platform/AtomicFile.h"

#include <bit>
#include <charconv>
#include <cstring>

namespace fragtally {

namespace {

constexpr std::uint64_t Base = 0x9E3779B97F4A7C15ull; // odd: every power of it is too
constexpr std::string_view Header = "fragtally game identities";
// An identity is a few dozen bytes; a file of a million games stays well below this.
constexpr std::uint64_t FileLimit = std::uint64_t(1) << 30;

std::uint64_t Mix(std::uint64_t h) {
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    h *= 0xC4CEB9FE1A85EC53ull;
    return h ^ h >> 33;
}

// Up to eight bytes as a little-endian number, whatever the processor's order: a digest in a
// file reads the same everywhere.
std::uint64_t Word(const char* bytes, std::size_t n) {
    std::uint64_t word = 0;
    if constexpr (std::endian::native == std::endian::little) {
        if (n == 8) {
            std::memcpy(&word, bytes, 8);
            return word;
        }
    }
    for (std::size_t i = n; i-- > 0;)
        word = word << 8 | static_cast<unsigned char>(bytes[i]);
    return word;
}

// The last `n` bytes of a line (fewer than eight) as Word reads them: on a little-endian
// processor by one load of the line's last eight bytes where it has as many, not byte by byte.
std::uint64_t TailWord(std::string_view line, std::size_t n) {
    if (n == 0) return 0;
    if constexpr (std::endian::native == std::endian::little) {
        if (line.size() >= 8) {
            std::uint64_t last;
            std::memcpy(&last, line.data() + line.size() - 8, 8);
            return last >> (8 * (8 - n));
        }
    }
    return Word(line.data() + line.size() - n, n);
}

// Every word stirred in by a multiply and a shift, the whole mixed at the end: lines a few
// dozen bytes long are hashed on every worker for every line that counts.
std::uint64_t HashLine(std::string_view line) {
    std::uint64_t h = line.size() * Base;
    std::size_t i = 0;
    for (; i + 8 <= line.size(); i += 8) {
        h = (h ^ Word(line.data() + i, 8)) * 0xFF51AFD7ED558CCDull;
        h ^= h >> 32;
    }
    return Mix(h ^ TailWord(line, line.size() - i));
}

std::uint64_t Power(std::uint64_t base, std::uint64_t exponent) {
    std::uint64_t result = 1;
    for (; exponent != 0; exponent >>= 1, base *= base)
        if (exponent & 1) result *= base;
    return result;
}

template <class Number> bool ParseNumber(std::string_view text, Number& value, int base = 10) {
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    return error == std::errc() && end == text.data() + text.size() && !text.empty();
}

void AppendHexDigest(std::string& out, std::uint64_t digest) {
    char text[16];
    for (int i = 15; i >= 0; --i, digest >>= 4)
        text[i] = "0123456789abcdef"[digest & 0xF];
    out.append(text, sizeof text);
}

} // namespace

void LineDigest::Add(std::string_view line) {
    sum_ = sum_ * Base + HashLine(line);
    ++lines_;
}

void LineDigest::Append(const LineDigest& next) {
    sum_ = sum_ * Power(Base, next.lines_) + next.sum_;
    lines_ += next.lines_;
}

std::uint64_t LineDigest::Value() const {
    return Mix(sum_ ^ Mix(lines_));
}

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
    auto line = [&text]() -> std::optional<std::string_view> {
        const std::size_t end = text.find('\n');
        if (end == std::string_view::npos) return std::nullopt; // cut short
        std::string_view found = text.substr(0, end);
        text.remove_prefix(end + 1);
        return found;
    };
    IdentityList list;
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
    if (platform::StampOf(path).error == std::errc::no_such_file_or_directory)
        return std::vector<StoredIdentity>();
    platform::Result<std::string> text = platform::ReadWholeFile(path, FileLimit);
    if (!text) return platform::Failure{text.error()};
    std::optional<IdentityList> list = DecodeIdentities(*text);
    if (!list) return platform::Failure{path.string() + " is damaged"};
    std::vector<StoredIdentity>& stored = list->stored;
    while (!stored.empty() && stored.back().game > games)
        stored.pop_back();
    return std::move(stored);
}

} // namespace fragtally

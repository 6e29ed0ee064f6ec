// SPDX-License-Identifier: GPL-3.0-or-later
#include "gamerack/core/ModStore.h"

#include "platform/ProfileFile.h"

#include <utility>

namespace gamerack {

using platform::Failure;
using platform::KeyStore;
using platform::Result;
using platform::Status;

namespace {

std::string Quoted(std::string_view name) {
    return "'" + std::string(name) + "'";
}

// Any other registry type is an error to ReadText and counts as not held to HoldsText, so
// SaveTable replaces it with text.
bool IsText(const platform::KeyValue& value) {
    return value.type == platform::RegSz || value.type == platform::RegExpandSz;
}

// Keeps two cases apart for the callers: a failure means the store could not be read, an empty
// optional that there is no such value.
Result<std::optional<platform::KeyValue>> ReadValue(const KeyStore& key, std::string_view name) {
    Result<std::optional<platform::KeyValue>> value = key.Read(name);
    if (!value) return Failure{"Failed to get data for " + Quoted(name) + ": " + value.error()};
    return value;
}

// An absent value gives the fallback, but one of another type is a failure, so that the caller
// does not take a default for what is stored.
Result<std::string> ReadText(const KeyStore& key, std::string_view name,
                             std::string_view fallback) {
    Result<std::optional<platform::KeyValue>> value = ReadValue(key, name);
    if (!value) return Failure{value.error()};
    if (!value->has_value()) return std::string(fallback);
    const platform::KeyValue& found = **value;
    if (!IsText(found))
        return Failure{"Invalid data type for " + Quoted(name) + " in " + key.Where() + ": it is " +
                       platform::RegTypeName(found.type) + ", not text"};
    // Stored text carries a closing NUL, which is dropped along with whatever follows it. Without
    // a NUL, find returns npos and substr keeps everything.
    return found.data.substr(0, found.data.find('\0'));
}

} // namespace

std::string CommandValue(int slot) {
    return "mod" + std::to_string(slot);
}

std::string NameValue(int slot) {
    return "modname" + std::to_string(slot);
}

std::optional<std::int32_t> ParseStoreInteger(std::string_view text) {
    // A leading $ marks a hexadecimal number: "$1F" is handed on as "0x1F".
    if (text.starts_with('$'))
        return platform::ParseProfileInteger("0x" + std::string(text.substr(1)));
    return platform::ParseProfileInteger(text);
}

Result<TModStore> TModStore::Create() {
    Result<KeyStore> key = KeyStore::Create(KeyPath);
    if (!key) return Failure{"Failed to create key " + std::string(KeyPath) + ": " + key.error()};
    return TModStore(std::move(*key));
}

std::optional<std::string> TModStore::Damage() {
    return KeyStore::Damage(KeyPath);
}

Result<std::string> TModStore::SetDamagedFileAside() {
    return KeyStore::SetDamagedFileAside(KeyPath);
}

Result<std::string> TModStore::ReadString(std::string_view name, std::string_view fallback) const {
    return ReadText(key_, name, fallback);
}

Result<std::int32_t> TModStore::ReadInteger(std::string_view name, std::int32_t fallback) const {
    // An absent value reads as empty text, which is no number either.
    Result<std::string> text = ReadText(key_, name, {});
    if (!text) return Failure{text.error()};
    // Text that is no number gives the fallback; only a failed read or a value that is not text is
    // reported as a failure.
    return ParseStoreInteger(*text).value_or(fallback);
}

Status TModStore::WriteString(std::string_view name, std::string_view text) const {
    // ReadText stops at the first NUL, so nothing behind one could be read back. The text is cut
    // there and gets exactly one NUL at its end.
    const std::string_view upToNul = text.substr(0, text.find('\0'));
    Status written = key_.Write({std::string(name), platform::RegSz, std::string(upToNul) + '\0'});
    if (!written) return Failure{"Failed to set data for " + Quoted(name) + ": " + written.error()};
    return {};
}

// Numbers are kept as decimal text, not as a registry integer: ReadInteger goes through ReadText,
// which accepts text only.
Status TModStore::WriteInteger(std::string_view name, std::int32_t value) const {
    return WriteString(name, std::to_string(value));
}

Result<bool> TModStore::HoldsText(std::string_view name) const {
    Result<std::optional<platform::KeyValue>> value = ReadValue(key_, name);
    if (!value) return Failure{value.error()};
    // An empty text still counts as held; a missing value or one of another type does not.
    return value->has_value() && IsText(**value);
}

Result<std::string> ReadGamePath() {
    Result<std::optional<KeyStore>> key = KeyStore::OpenExisting(GamePathKeyPath);
    if (!key)
        return Failure{"Failed to get data for " + Quoted(GamePathValue) + ": " + key.error()};
    // The key is only opened, not created, so a missing key is no error: it reads as an empty
    // path, as a missing value does.
    if (!key->has_value()) return std::string();
    return ReadText(**key, GamePathValue, {});
}

// A store without the flag counts as a first run, because the fallback is "true". The comparison
// is exact, so any other text means that the first run is over.
Result<bool> TakeFirstRun(const TModStore& store) {
    Result<std::string> flag = store.ReadString(FirstRunValue, "true");
    if (!flag) return Failure{flag.error()};
    if (*flag != "true") return false;
    // The flag is cleared before true is returned. If that write fails the caller gets the
    // failure, not a first run that would be announced again at the next start.
    Status written = store.WriteString(FirstRunValue, "false");
    if (!written) return Failure{written.error()};
    return true;
}

namespace {

// The name of the table's value number `index`, and the text it holds in a table.
std::string TableValueName(int index) {
    // The numbers below SlotCount are the commands, those from SlotCount on the names: index
    // SlotCount + 3 is slot 3 and gives modname3. TableText divides them in the same way, and the
    // two must agree or texts would be stored under the wrong names.
    const int slot = index % SlotCount;
    return index < SlotCount ? CommandValue(slot) : NameValue(slot);
}

// A template so that one function serves both tables: LoadTable assigns through the reference,
// while SaveTable passes const tables and gets a const one.
template <class Table> auto& TableText(Table& table, int index) {
    auto& row = table[static_cast<size_t>(index % SlotCount)];
    return index < SlotCount ? row.Command : row.Name;
}

// A value is written where it changed since the load, or where the store holds no text under
// its name.
Result<bool> ToWrite(const TModStore& store, std::string_view name, bool changed) {
    // A changed value is written whatever the store holds, so the store is not asked.
    if (changed) return true;
    Result<bool> held = store.HoldsText(name);
    if (!held) return Failure{held.error()};
    return !*held;
}

} // namespace

// Absent values load as empty text. The first failure ends the load and leaves the rows in `table`
// partly replaced, so a caller must not use it as a loaded table then.
Status LoadTable(const TModStore& store, ModTable& table) {
    for (int index = 0; index < TableValueCount; ++index) {
        Result<std::string> read = store.ReadString(TableValueName(index), {});
        if (!read) return Failure{read.error()};
        TableText(table, index) = std::move(*read);
    }
    return {};
}

// `loaded` must be the state as it was last read or saved, since only differences from it are
// written. A value unchanged here keeps what the store holds, even if that was altered since.
// There is no rollback: after a failure the values already written stay.
Status SaveTable(const TModStore& store, const TableState& now, const TableState& loaded) {
    // Pairs each value name with a pointer to its member, so that one loop compares and writes
    // both edges.
    const std::pair<std::string_view, std::int32_t TableState::*> edges[] = {
        {TopValue, &TableState::top}, {LeftValue, &TableState::left}};
    for (const auto& [name, edge] : edges) {
        Result<bool> write = ToWrite(store, name, now.*edge != loaded.*edge);
        if (!write) return Failure{write.error()};
        if (*write)
            if (Status s = store.WriteInteger(name, now.*edge); !s) return s;
    }
    for (int index = 0; index < TableValueCount; ++index) {
        const std::string name = TableValueName(index);
        const std::string& text = TableText(now.table, index);
        // On a new store no name holds text yet, so the first save writes every value, empty ones
        // included.
        Result<bool> write = ToWrite(store, name, text != TableText(loaded.table, index));
        if (!write) return Failure{write.error()};
        if (*write)
            if (Status s = store.WriteString(name, text); !s) return s;
    }
    return {};
}

} // namespace gamerack

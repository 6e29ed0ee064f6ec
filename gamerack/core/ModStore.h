// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// gamerack's table of fourteen mods and the one registry key it lives in, Software\Gamerack of
// the current user: the store's four operations with their read rules, the game path read afresh
// on every use, and the start-up load and the save at exit in their order. A failed step names
// the value and the reason, and the steps after it are not taken. Two copies of the program may
// run at once: each saves only what it changed.

#include "platform/KeyStore.h"
#include "platform/Result.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace gamerack {

// One row of the table: the mod's display name and the whole command line that plays it.
struct TModSlot {
    std::string Name;
    std::string Command;
    bool operator==(const TModSlot&) const = default;
};

inline constexpr int SlotCount = 14;
using ModTable = std::array<TModSlot, SlotCount>;

inline constexpr std::string_view KeyPath = "Software\\Gamerack";
// The game path is read through its own access, spelled as it always was; key names are
// compared without regard to case, so it is the same key.
inline constexpr std::string_view GamePathKeyPath = "\\SOFTWARE\\Gamerack";

inline constexpr std::string_view FirstRunValue = "firstrun";
inline constexpr std::string_view GamePathValue = "Quake3";
inline constexpr std::string_view TopValue = "Top";
inline constexpr std::string_view LeftValue = "Left";
std::string CommandValue(int slot); // "mod<N>"
std::string NameValue(int slot);    // "modname<N>"

// The integer rule of the store: after "0x" or "0X" (in a text longer than two characters) or
// "$" hexadecimal, taken as a 32-bit pattern, otherwise signed decimal; nothing for a text that
// is no number.
std::optional<std::int32_t> ParseStoreInteger(std::string_view text);

// The settings object on the key: opened once, kept for the program's run.
class TModStore {
public:
    // Opens the key, creating it where it is missing.
    static platform::Result<TModStore> Create();
    // Why the key's file is damaged, naming it; nothing where it is not (Create tells any other
    // failure as it is).
    static std::optional<std::string> Damage();
    // Keeps a damaged key's file whole under a new name beside it and gives the key an empty
    // file instead: the name it was kept under, or empty text where the file was no longer
    // damaged.
    static platform::Result<std::string> SetDamagedFileAside();

    // The value's text, or `fallback` where the value is absent. A value that is no text is an
    // error; a value of size 0 is empty text; the text ends at its first NUL.
    platform::Result<std::string> ReadString(std::string_view name,
                                             std::string_view fallback) const;
    // The value read as text and then as an integer; `fallback` where it is absent or no number.
    platform::Result<std::int32_t> ReadInteger(std::string_view name, std::int32_t fallback) const;
    // Stores the text (up to a NUL it may hold) as REG_SZ with its terminating NUL.
    platform::Status WriteString(std::string_view name, std::string_view text) const;
    // Stores the number as decimal text.
    platform::Status WriteInteger(std::string_view name, std::int32_t value) const;
    // True where the value exists and is text.
    platform::Result<bool> HoldsText(std::string_view name) const;

private:
    explicit TModStore(platform::KeyStore key) : key_(std::move(key)) {}
    platform::KeyStore key_;
};

// The game path, read from the key afresh on every call through an access of its own: empty
// text where the key or the value is missing.
platform::Result<std::string> ReadGamePath();

// Start-up load, step 2: true when this is the first run, after `firstrun` was set to "false"
// (before the question, so that it comes only once even when it is cancelled). Only the exact
// text "true" is a first run.
platform::Result<bool> TakeFirstRun(const TModStore& store);

// The edge that centres a window of `outer` pixels on a screen of `screen` pixels.
constexpr int CentredEdge(int screen, int outer) {
    return (screen - outer) / 2; // truncating toward zero, for a window larger than the screen too
}

// The table's 28 values in the order they are read and written: every slot's command, then
// every slot's name.
inline constexpr int TableValueCount = 2 * SlotCount;

// Start-up load, steps 6 and 7: the table's values into `table`. A failed read stops there; the
// slots not yet read stay empty.
platform::Status LoadTable(const TModStore& store, ModTable& table);

// What the main window holds of the store's values: its top and left edge and the table.
struct TableState {
    std::int32_t top = 0;
    std::int32_t left = 0;
    ModTable table;
};

// The save at exit, in its order: the top and left edge, then the table's values. A value is
// written where it differs from `loaded`, what the window held right after the start-up load,
// and where the store holds no text under its name (so all thirty after a first start, and one
// that stopped the load is replaced); every other value stays as the store has it now, so that
// a second copy of the program that saved meanwhile keeps its changes. A failed write stops
// there.
platform::Status SaveTable(const TModStore& store, const TableState& now, const TableState& loaded);

} // namespace gamerack

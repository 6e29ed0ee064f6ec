// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A key of the current user's registry. On Windows it is the registry itself. Elsewhere it is
// one file per key in the user's config folder, in the registry's own text export, so that a
// person can read and edit it and every value keeps its name, its type and its data:
//
//   REGEDIT4
//
//   [HKEY_CURRENT_USER\Software\Gamerack]
//   "Quake3"="/usr/games/quake3"
//   "Top"="100"
//   "mod3"=dword:00000064
//
// Value names are found without regard to letter case and keep the spelling they were first
// written with. Every read looks at the key afresh. A key file is rewritten whole by every
// write, under a lock: two programs on one key never lose each other's values, and as in the
// registry the last write of a value wins. A file that cannot be read, or that is not such an
// export, is an error that names it, never an empty key that the next write would put in its
// place. Texts are the suite's (UTF-8); the registry holds them as UTF-16.

#include "platform/Result.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The registry's type numbers.
inline constexpr std::uint32_t RegNone = 0;
inline constexpr std::uint32_t RegSz = 1;
inline constexpr std::uint32_t RegExpandSz = 2;
inline constexpr std::uint32_t RegBinary = 3;
inline constexpr std::uint32_t RegDword = 4;

// "REG_SZ", "REG_DWORD", ... or "type 42".
std::string RegTypeName(std::uint32_t type);

struct KeyValue {
    std::string name; // empty for the key's default value
    std::uint32_t type = RegSz;
    // As the registry holds it: a text with its terminating NUL, a DWORD as 4 little-endian bytes.
    std::string data;
    bool operator==(const KeyValue&) const = default;
};

// The values of the export `text` of the key `keyName` ("HKEY_CURRENT_USER\Software\Gamerack"),
// or why `file` is not one.
Result<std::vector<KeyValue>> ParseKeyFile(std::string_view text, std::string_view keyName,
                                           std::string_view file);
// The export of the key's values, lines ended by CR LF.
std::string FormatKeyFile(std::string_view keyName, const std::vector<KeyValue>& values);

// The components of a key path: "\SOFTWARE\Gamerack" is {"SOFTWARE", "Gamerack"}.
std::vector<std::string> KeyPathComponents(std::string_view path);
// The key's full name: "HKEY_CURRENT_USER\SOFTWARE\Gamerack".
std::string KeyNameOf(std::string_view path);

// The value of `values` named `name`, whatever the letter case; nullptr where there is none.
KeyValue* FindKeyValue(std::vector<KeyValue>& values, std::string_view name);

class KeyStore {
public:
    // The key at `path` below HKEY_CURRENT_USER ("Software\Gamerack"; a leading backslash and
    // letter case do not matter), created as a key without values where it is missing.
    static Result<KeyStore> Create(std::string_view path);
    // The same key where it exists; nothing where it does not.
    static Result<std::optional<KeyStore>> OpenExisting(std::string_view path);

    // Why the key's file is no export of the key, naming the file; nothing where it is one, or
    // where it is missing or cannot be read (which Create reports as it is). The registry holds
    // no damaged keys: on Windows always nothing.
    static std::optional<std::string> Damage(std::string_view path);
    // Sets a damaged key's file right without losing it: keeps it whole beside itself
    // (KeepDamagedCopy: Gamerack.reg.damaged ...) and puts a key without values in its place
    // (at a link's target: the link stays). Gives the name it was kept under; empty where the
    // file is no longer damaged (another program set it right meanwhile) and nothing was done.
    // A read-only file is refused before anything is copied.
    static Result<std::string> SetDamagedFileAside(std::string_view path);

    // The value, or nothing where the key has no value of that name.
    Result<std::optional<KeyValue>> Read(std::string_view name) const;
    // Sets the value (creating the key again if it went missing meanwhile).
    Status Write(KeyValue value) const;

    // What the user finds the key at `path` by: its file (in the config folder, the path's
    // components below "Software" as folders and the last one as the file name with ".reg":
    // Software\Gamerack is Gamerack.reg, found whatever its letter case), or in the registry
    // the key's full name.
    static std::string WhereOf(std::string_view path);
    const std::string& Where() const { return where_; }

private:
    KeyStore(std::string keyName, std::string where)
        : keyName_(std::move(keyName)), where_(std::move(where)) {}
    static Result<std::optional<KeyStore>> Open(std::string_view path, bool create);

    std::string keyName_; // "HKEY_CURRENT_USER\Software\Gamerack"
    std::string where_;
};

} // namespace platform

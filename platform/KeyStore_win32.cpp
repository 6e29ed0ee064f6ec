// SPDX-License-Identifier: GPL-3.0-or-later
// The key store on Windows: the current user's registry.

#include "platform/KeyStore.h"
#include "platform/Win32.h"

#include <algorithm>

namespace platform {

using win32::Narrow;
using win32::Wide;

namespace {

// The key's path below HKEY_CURRENT_USER: its components joined again, without a leading
// backslash, which the registry does not take.
std::wstring SubKey(std::string_view path) {
    std::string joined;
    for (const std::string& part : KeyPathComponents(path))
        joined.append(joined.empty() ? "" : "\\").append(part);
    return Wide(joined);
}

// DataOf and Write both ask this, so a type added here is converted in both directions.
bool IsText(DWORD type) {
    return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ;
}

// The registry's data as the store hands it on: texts (UTF-16 there) as the suite's text, NULs
// and all; anything else as its bytes.
std::string DataOf(DWORD type, const BYTE* data, DWORD size) {
    if (!IsText(type)) return {reinterpret_cast<const char*>(data), size};
    // Takes whole UTF-16 units only: 5 bytes give 2 units and the odd byte is dropped. Copying
    // bytes avoids reading the byte buffer through a wchar_t pointer.
    std::wstring text(size / sizeof(wchar_t), L'\0');
    std::copy_n(data, text.size() * sizeof(wchar_t), reinterpret_cast<BYTE*>(text.data()));
    return Narrow(text);
}

// The path below HKEY_CURRENT_USER of the key named `keyName` ("HKEY_CURRENT_USER\...").
std::wstring SubKeyOfName(std::string_view keyName) {
    // Cuts at the first backslash, the one behind HKEY_CURRENT_USER; SubKey drops it from the
    // front. A name without a backslash is the root itself and gives an empty path.
    const std::size_t below = keyName.find('\\');
    return SubKey(below == std::string_view::npos ? std::string_view() : keyName.substr(below));
}

// Owns one registry handle and closes it on every way out of a function. Copying is ruled out,
// since two owners would close the same handle twice. One object serves one open call: `out()`
// hands over the bare field, and a second open would overwrite a handle that is still open.
class OpenKey {
public:
    OpenKey() = default;
    ~OpenKey() {
        if (key_) RegCloseKey(key_);
    }
    OpenKey(const OpenKey&) = delete;
    OpenKey& operator=(const OpenKey&) = delete;
    HKEY* out() { return &key_; }
    HKEY get() const { return key_; }

private:
    HKEY key_ = nullptr;
};

// Registry functions return their error code instead of setting the thread's last error, so the
// status is passed in.
Failure KeyFailure(const std::string& text, LSTATUS status) {
    return {WithReason(text, win32::ErrorOf(static_cast<DWORD>(status)))};
}

// Every value of the key, in the registry's order.
Result<std::vector<KeyValue>> ValuesOf(HKEY key, const std::string& keyName) {
    DWORD count = 0, longestName = 0, longestData = 0;
    LSTATUS status = RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                      &count, &longestName, &longestData, nullptr, nullptr);
    if (status != ERROR_SUCCESS) return KeyFailure("Cannot read key " + keyName, status);
    std::vector<KeyValue> values;
    // The measured name length leaves out the terminating NUL, which the enumeration needs room
    // for. The extra data byte keeps that buffer from being empty when no value holds data.
    std::wstring name(longestName + 1, L'\0');
    std::vector<BYTE> data(longestData + 1);
    for (DWORD index = 0;; ++index) {
        // Set again in each pass: the call takes the buffer sizes in and overwrites them with the
        // lengths it found.
        DWORD nameLength = static_cast<DWORD>(name.size());
        DWORD type = 0, size = static_cast<DWORD>(data.size());
        status =
            RegEnumValueW(key, index, name.data(), &nameLength, nullptr, &type, data.data(), &size);
        if (status == ERROR_NO_MORE_ITEMS) break;
        if (status == ERROR_MORE_DATA) {
            // Grown since it was measured: measure again and read the same value once more.
            status = RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                      nullptr, &longestName, &longestData, nullptr, nullptr);
            if (status != ERROR_SUCCESS) return KeyFailure("Cannot read key " + keyName, status);
            name.assign(longestName + 1, L'\0');
            data.assign(longestData + 1, 0);
            // Cancels the loop's increment. At index 0 the unsigned DWORD wraps to its maximum and
            // the increment brings it back to 0.
            --index;
            continue;
        }
        if (status != ERROR_SUCCESS) return KeyFailure("Cannot read key " + keyName, status);
        values.push_back({Narrow(std::wstring_view(name.data(), nameLength)), type,
                          DataOf(type, data.data(), size)});
    }
    return values;
}

} // namespace

std::string KeyStore::WhereOf(std::string_view path) {
    return KeyNameOf(path);
}

Result<std::optional<KeyStore>> KeyStore::Open(std::string_view path, bool create) {
    const std::string keyName = KeyNameOf(path);
    OpenKey key;
    // Creating also opens a key that exists and leaves its values alone. It asks for the right to
    // set values, so a key that refuses it fails here and not at the first write. The handle
    // closes on return; the store keeps just the name.
    const LSTATUS status =
        create
            ? RegCreateKeyExW(HKEY_CURRENT_USER, SubKey(path).c_str(), 0, nullptr, 0,
                              KEY_QUERY_VALUE | KEY_SET_VALUE, nullptr, key.out(), nullptr)
            : RegOpenKeyExW(HKEY_CURRENT_USER, SubKey(path).c_str(), 0, KEY_QUERY_VALUE, key.out());
    if (status == ERROR_FILE_NOT_FOUND && !create) return std::optional<KeyStore>();
    if (status != ERROR_SUCCESS) return KeyFailure("Cannot open key " + keyName, status);
    return std::optional<KeyStore>(KeyStore(keyName, keyName));
}

std::optional<std::string> KeyStore::Damage(std::string_view) {
    return std::nullopt;
}

Result<std::string> KeyStore::SetDamagedFileAside(std::string_view) {
    return std::string();
}

Result<std::optional<KeyValue>> KeyStore::Read(std::string_view name) const {
    OpenKey key;
    const LSTATUS status = RegOpenKeyExW(HKEY_CURRENT_USER, SubKeyOfName(keyName_).c_str(), 0,
                                         KEY_QUERY_VALUE, key.out());
    // A key removed meanwhile has no values.
    if (status == ERROR_FILE_NOT_FOUND) return std::optional<KeyValue>();
    if (status != ERROR_SUCCESS) return KeyFailure("Cannot open key " + keyName_, status);
    // Lists all values instead of asking for one, so names are matched by FindKeyValue, as they
    // are for key files.
    Result<std::vector<KeyValue>> values = ValuesOf(key.get(), keyName_);
    if (!values) return Failure{values.error()};
    const KeyValue* found = FindKeyValue(*values, name);
    if (!found) return std::optional<KeyValue>();
    return std::optional<KeyValue>(*found);
}

Status KeyStore::Write(KeyValue value) const {
    OpenKey key;
    // Sets one value and leaves the others alone, so the lock and the earlier read that a key file
    // needs are absent here.
    LSTATUS status = RegCreateKeyExW(HKEY_CURRENT_USER, SubKeyOfName(keyName_).c_str(), 0, nullptr,
                                     0, KEY_SET_VALUE, nullptr, key.out(), nullptr);
    if (status != ERROR_SUCCESS) return KeyFailure("Cannot open key " + keyName_, status);
    const std::wstring name = Wide(value.name);
    if (IsText(value.type)) {
        const std::wstring text = Wide(value.data);
        // The size is in bytes and includes the terminating NUL that the data carries: "100" is 4
        // units, 8 bytes.
        status = RegSetValueExW(key.get(), name.c_str(), 0, value.type,
                                reinterpret_cast<const BYTE*>(text.data()),
                                static_cast<DWORD>(text.size() * sizeof(wchar_t)));
    } else {
        status = RegSetValueExW(key.get(), name.c_str(), 0, value.type,
                                reinterpret_cast<const BYTE*>(value.data.data()),
                                static_cast<DWORD>(value.data.size()));
    }
    if (status != ERROR_SUCCESS) return KeyFailure("Cannot write to key " + keyName_, status);
    return {};
}

} // namespace platform

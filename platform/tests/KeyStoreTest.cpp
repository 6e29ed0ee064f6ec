// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/KeyStore.h"

#include "platform/testsupport/TestSupport.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <thread>

namespace fs = std::filesystem;
using platform::KeyStore;
using platform::KeyValue;
using testsupport::ReadFile;
using testsupport::WriteFile;

namespace {

// Exercises a registry-like key at two levels: first its text format, by formatting and parsing
// strings, then the store that creates, reads, writes and repairs the key. The format tests use
// this full key name, the store tests the shorter path below it. Store tests seed a key in an
// isolated home, act through the store and compare the text that is left. Those that look at the
// key file itself are skipped where a key is not a file, and the others go through KeepKey and
// KeyText.
constexpr std::string_view Key = "HKEY_CURRENT_USER\\Software\\Gamerack";

// The closing NUL is part of a registry text's data, so Text("Top", "100") holds four bytes.
// Without it the value would be written as hex instead of quoted text.
KeyValue Text(std::string name, std::string_view text) {
    return {std::move(name), platform::RegSz, std::string(text) + '\0'};
}

// Puts the lowest byte first, as the registry stores a DWORD: 100 becomes the bytes 64 00 00 00 in
// hex.
KeyValue Dword(std::string name, std::uint32_t value) {
    std::string bytes;
    for (int shift = 0; shift < 32; shift += 8)
        bytes += static_cast<char>((value >> shift) & 0xFF);
    return {std::move(name), platform::RegDword, bytes};
}

// A failed parse is recorded and yields an empty list, so the caller's comparison still runs and
// no missing value is dereferenced.
std::vector<KeyValue> Parse(std::string_view text) {
    auto values = platform::ParseKeyFile(text, Key, "test.reg");
    EXPECT_TRUE(values.ok()) << values.error();
    return values.ok() ? *values : std::vector<KeyValue>{};
}

// The values in the order of their names: the registry keeps no order of its own.
std::vector<KeyValue> ByName(std::vector<KeyValue> values) {
    // Plain byte order, with upper case before lower case, is enough here: both sides of a
    // comparison are sorted the same way, and names within a list differ.
    std::sort(values.begin(), values.end(),
              [](const KeyValue& a, const KeyValue& b) { return a.name < b.name; });
    return values;
}

} // namespace

TEST(KeyStoreFormat, WritesTheRegistrysExportAndReadsItBack) {
    // Texts with a NUL inside are built with an explicit length, since a plain literal would end
    // at its first NUL. The list holds a value for each written form, including sizes that do not
    // fit their type.
    const std::vector<KeyValue> values{
        Text("Quake3", "C:\\Games\\Quake III Arena\\quake3.exe"),
        Text("Top", "100"),
        Dword("mod3", 100),
        Text("quoted", "say \"hi\""),
        Text("", "default"),
        {"empty", platform::RegSz, ""},                       // a text of size 0
        {"cut", platform::RegSz, std::string("ab\0cd\0", 6)}, // a NUL inside
        {"lines", platform::RegSz, std::string("a\r\nb\0", 5)},
        {"raw", platform::RegBinary, std::string("\x01\xff\x00", 3)},
        {"path", platform::RegExpandSz, std::string("%HOME%\0", 7)},
        {"big", 11, std::string(8, '\x7f')},
        {"short", platform::RegDword, "ab"},
    };
    const std::string text = platform::FormatKeyFile(Key, values);
    // Quoted text is used only where it can carry the exact bytes: one NUL, at the end, and no
    // line break. Other texts become hex with the type in brackets, so type 11 is written as
    // hex(b). A DWORD of two bytes cannot be written as dword: and becomes hex(4). The DWORD 100
    // is written as eight hex digits, 00000064.
    EXPECT_EQ(text, "REGEDIT4\r\n"
                    "\r\n"
                    "[HKEY_CURRENT_USER\\Software\\Gamerack]\r\n"
                    "\"Quake3\"=\"C:\\\\Games\\\\Quake III Arena\\\\quake3.exe\"\r\n"
                    "\"Top\"=\"100\"\r\n"
                    "\"mod3\"=dword:00000064\r\n"
                    "\"quoted\"=\"say \\\"hi\\\"\"\r\n"
                    "@=\"default\"\r\n"
                    "\"empty\"=hex(1):\r\n"
                    "\"cut\"=hex(1):61,62,00,63,64,00\r\n"
                    "\"lines\"=hex(1):61,0d,0a,62,00\r\n"
                    "\"raw\"=hex:01,ff,00\r\n"
                    "\"path\"=hex(2):25,48,4f,4d,45,25,00\r\n"
                    "\"big\"=hex(b):7f,7f,7f,7f,7f,7f,7f,7f\r\n"
                    "\"short\"=hex(4):61,62\r\n"
                    "\r\n");
    // The comparison covers names, types, bytes and order, so the hex forms must give back their
    // type as well as their data.
    EXPECT_EQ(Parse(text), values);
}

TEST(KeyStoreFormat, ReadsWhatAPersonWrites) {
    // Differs from the written form in many ways at once: a comment before the header, bare line
    // feeds, other letter case, spaces around names and values, and hex bytes continued on a
    // second line by a backslash. DWORD:64 is read as hex and would be 100, but the later "top"
    // replaces both its type and its data.
    const std::vector<KeyValue> values = Parse("; kept by hand\n"
                                               "REGEDIT4\n"
                                               "\n"
                                               "[hkey_current_user\\SOFTWARE\\gamerack]\n"
                                               "  \"Quake3\" = \"C:\\Games\\quake3.exe\"  \n"
                                               "\"TOP\"=DWORD:64\n"
                                               "\"raw\"=hex:01, 02,\\\n"
                                               "  03\n"
                                               "; a comment between values\n"
                                               "\"top\"=\"7\"\n");
    // A single backslash stands for itself; the later of two equal names wins, under the
    // spelling first met.
    EXPECT_EQ(values, (std::vector<KeyValue>{Text("Quake3", "C:\\Games\\quake3.exe"),
                                             Text("TOP", "7"),
                                             {"raw", platform::RegBinary, "\x01\x02\x03"}}));
    // A header without any key section is a valid file with no values; later tests use such a file
    // as a sound starting point.
    EXPECT_TRUE(Parse("REGEDIT4\r\n").empty());
}

TEST(KeyStoreFormat, ADamagedFileIsAnErrorThatNamesIt) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"", "does not begin with REGEDIT4"},
        {"[HKEY_CURRENT_USER\\Software\\Gamerack]\r\n\"a\"=\"b\"\r\n", "does not begin"},
        {"Windows Registry Editor Version 5.00\r\n", "does not begin"},
        {"REGEDIT4\r\n\"a\"=\"b\"\r\n", "line 2 holds a value before the key"},
        {"REGEDIT4\r\n[HKEY_CURRENT_USER\\Software\\Other]\r\n", "line 2 names another key"},
        {"REGEDIT4\r\n[HKEY_CURRENT_USER\\Software\\Gamerack]\r\n[HKEY_CURRENT_"
         "USER\\Software\\Gamerack]",
         "line 3 begins a second key"},
        {"REGEDIT4\r\n[HKEY_CURRENT_USER\\Software\\Gamerack]\r\nmod0=x\r\n",
         "line 3 is not a value"},
        {"REGEDIT4\r\n[HKEY_CURRENT_USER\\Software\\Gamerack]\r\n\"a\"=\"open\r\n", "line 3"},
        {"REGEDIT4\r\n[HKEY_CURRENT_USER\\Software\\Gamerack]\r\n\"a\"=\"b\"c\r\n", "line 3"},
        {"REGEDIT4\r\n[HKEY_CURRENT_USER\\Software\\Gamerack]\r\n\"a\"=dword:123456789\r\n",
         "line 3"},
        {"REGEDIT4\r\n[HKEY_CURRENT_USER\\Software\\Gamerack]\r\n\"a\"=dword:xyz\r\n", "line 3"},
        {"REGEDIT4\r\n[HKEY_CURRENT_USER\\Software\\Gamerack]\r\n\"a\"=hex:1,,2\r\n", "line 3"},
        {"REGEDIT4\r\n[HKEY_CURRENT_USER\\Software\\Gamerack]\r\n\"a\"=hex(q):01\r\n", "line 3"},
        {"REGEDIT4\r\n[HKEY_CURRENT_USER\\Software\\Gamerack]\r\n\"a\"=-\r\n", "line 3"},
        {std::string_view("REGEDIT4\r\n\0\r\n", 13), "NUL"},
    };
    for (const auto& [text, problem] : cases) {
        // All cases share the checks below, so the trace shows which text was being parsed when
        // one fails.
        SCOPED_TRACE(std::string(text));
        auto values = platform::ParseKeyFile(text, Key, "/home/me/.config/Gamerack.reg");
        ASSERT_FALSE(values.ok());
        // The path given to the parser serves to name the file in the message; the text to parse
        // comes in separately.
        EXPECT_TRUE(values.error().starts_with("Damaged key file /home/me/.config/Gamerack.reg: "))
            << values.error();
        EXPECT_NE(values.error().find(problem), std::string::npos) << values.error();
    }
}

// The store takes the key without HKEY_CURRENT_USER, while the text inside the file names it in
// full.
constexpr std::string_view Path = "Software\\Gamerack";
// Stops right after the key line, so that tests can append values. The store ends its file with
// one more blank line, which is why an empty key reads as Head plus a line end.
const std::string Head = "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Gamerack]\r\n";

// GoogleTest builds a new fixture object for each test, so each starts with its own home and no
// key carries over.
class KeyStoreTest : public ::testing::Test {
protected:
    testsupport::IsolatedHome home;
    // The key file, where the key is one.
    fs::path file() const { return home.configHome() / "Gamerack.reg"; }
};

TEST_F(KeyStoreTest, CreateMakesAnEmptyKey) {
    // A key that does not exist is no error: the result is ok and holds an empty optional. Errors
    // are left for keys that exist but cannot be read.
    auto missing = KeyStore::OpenExisting(Path);
    ASSERT_TRUE(missing.ok()) << missing.error();
    EXPECT_FALSE(missing->has_value());
    EXPECT_EQ(testsupport::KeyText(Path), "");

    auto store = KeyStore::Create(Path);
    ASSERT_TRUE(store.ok()) << store.error();
    EXPECT_EQ(store->Where(), KeyStore::WhereOf(Path));
    EXPECT_EQ(testsupport::KeyText(Path), Head + "\r\n");
    // Values follow the same rule as keys: a missing one is an ok result with nothing in it.
    auto none = store->Read("Quake3");
    ASSERT_TRUE(none.ok());
    EXPECT_FALSE(none->has_value());
    auto existing = KeyStore::OpenExisting(Path);
    ASSERT_TRUE(existing.ok() && existing->has_value());
}

TEST_F(KeyStoreTest, TheKeyIsAFileInTheConfigFolder) {
    SKIP_WITHOUT_POSIX("a key kept as a file");
    // With the config folder itself gone, Create has to make the folder before it can make the
    // file.
    fs::remove_all(home.configHome());
    auto store = KeyStore::Create(Path);
    ASSERT_TRUE(store.ok()) << store.error();
    EXPECT_EQ(store->Where(), file().string());
    EXPECT_EQ(ReadFile(file()), Head + "\r\n");
    // Written back in the order the values came, each new one at the end.
    WriteFile(file(), Head + "\"Quake3\"=\"q3\"\r\n\"TOP\"=\"1\"\r\n");
    // The file was changed behind the open store, so this passes only if the write starts from the
    // file's present content. "Top" matches TOP, which keeps its place and its spelling and takes
    // the new data.
    ASSERT_TRUE(store->Write(Text("Top", "100")).ok());
    ASSERT_TRUE(store->Write(Text("Left", "50")).ok());
    EXPECT_EQ(ReadFile(file()),
              Head + "\"Quake3\"=\"q3\"\r\n\"TOP\"=\"100\"\r\n\"Left\"=\"50\"\r\n\r\n");
    // Found whatever the letter case of its name.
    fs::rename(file(), home.configHome() / "gamerack.reg");
    // The leading backslash and the upper-case SOFTWARE name the same key, and the answer is the
    // file name as it now stands on disk.
    EXPECT_EQ(KeyStore::WhereOf("\\SOFTWARE\\Gamerack"),
              (home.configHome() / "gamerack.reg").string());
}

TEST_F(KeyStoreTest, KeyAndValueNamesAreFoundWhateverTheirLetterCase) {
    testsupport::KeepKey(Path, Head + "\"Quake3\"=\"q3\"\r\n");
    auto store = KeyStore::OpenExisting("\\SOFTWARE\\Gamerack");
    ASSERT_TRUE(store.ok()) << store.error();
    ASSERT_TRUE(store->has_value());
    auto value = (*store)->Read("QUAKE3");
    ASSERT_TRUE(value.ok() && value->has_value());
    // The value comes back under its stored name, not under the QUAKE3 that was asked for.
    EXPECT_EQ(**value, Text("Quake3", "q3"));
}

TEST_F(KeyStoreTest, AWriteReplacesItsValueAndKeepsEverythingElse) {
    testsupport::KeepKey(Path, Head + "\"Quake3\"=\"q3\"\r\n\"mod3\"=dword:00000064\r\n"
                                      "\"TOP\"=\"1\"\r\n\"raw\"=hex:00,ff\r\n");
    auto store = KeyStore::Create(Path);
    ASSERT_TRUE(store.ok()) << store.error();
    ASSERT_TRUE(store->Write(Text("Top", "100")).ok());
    ASSERT_TRUE(store->Write(Text("Left", "50")).ok());
    // TOP keeps its stored spelling although Top was written, and the DWORD and binary values come
    // through with their types unchanged.
    EXPECT_EQ(ByName(Parse(testsupport::KeyText(Path))),
              ByName({Text("Quake3", "q3"),
                      Dword("mod3", 100),
                      Text("TOP", "100"),
                      {"raw", platform::RegBinary, std::string("\0\xff", 2)},
                      Text("Left", "50")}));
    // A key removed meanwhile is made again by the next write.
    testsupport::KeepKey(Path, "");
    ASSERT_TRUE(store->Write(Text("Top", "7")).ok());
    // Nothing of the old key returns from the store's memory: the other values are gone, and the
    // name is now spelled Top, as no TOP is left to match.
    EXPECT_EQ(Parse(testsupport::KeyText(Path)), std::vector<KeyValue>{Text("Top", "7")});
}

TEST_F(KeyStoreTest, TextsAreTheSuitesTextsAndComeBackAsTheyWent) {
    const std::vector<KeyValue> values{Text("path", "C:\\Spiele\\Qu\xC3\xA4ke\\quake3.exe"),
                                       Text("empty", ""),
                                       {"cut", platform::RegSz, std::string("ab\0cd\0", 6)}};
    auto store = KeyStore::Create(Path);
    ASSERT_TRUE(store.ok()) << store.error();
    for (const KeyValue& value : values) {
        ASSERT_TRUE(store->Write(value).ok()) << value.name;
        // Each value is read back straight after its write; the comparison after the loop then
        // shows that later writes left the earlier ones alone.
        auto read = store->Read(value.name);
        ASSERT_TRUE(read.ok() && read->has_value()) << value.name;
        EXPECT_EQ(**read, value) << value.name;
    }
    EXPECT_EQ(ByName(Parse(testsupport::KeyText(Path))), ByName(values));
}

TEST_F(KeyStoreTest, TwoProgramsOnOneKeyLoseNoneOfEachOthersValues) {
    // Two stores opened on one key stand in for two programs. If each read the key, added its
    // value and wrote it back without excluding the other, the later writer would drop what the
    // earlier one had just added.
    auto first = KeyStore::Create(Path);
    auto second = KeyStore::Create(Path);
    ASSERT_TRUE(first.ok() && second.ok());
    constexpr int Rounds = 40;
    // A failed ASSERT leaves only this lambda, so that thread stops writing while the test goes on
    // to join both.
    auto writeAll = [](const KeyStore& store, const std::string& prefix) {
        for (int i = 0; i < Rounds; ++i)
            ASSERT_TRUE(store.Write(Text(prefix + std::to_string(i), "x")).ok());
    };
    // std::thread copies its arguments; std::cref makes both threads work on the stores opened
    // above.
    std::thread a(writeAll, std::cref(*first), "a");
    std::thread b(writeAll, std::cref(*second), "b");
    // Both threads must have ended before the key is read, and before the stores they refer to go
    // out of scope.
    a.join();
    b.join();
    // The prefixes keep the names apart, so 40 rounds from each thread must leave exactly 80
    // values.
    EXPECT_EQ(Parse(testsupport::KeyText(Path)).size(), 2u * Rounds);
}

TEST_F(KeyStoreTest, AReadOnlyFileIsReadButNeverWritten) {
    SKIP_WITHOUT_POSIX("a key kept as a file");
    const std::string before = Head + "\"Top\"=\"1\"\r\n";
    WriteFile(file(), before);
    testsupport::MakeReadOnly(file());
    // Opening a key that already exists writes nothing, so the missing write permission first
    // shows at the write.
    auto store = KeyStore::Create(Path);
    ASSERT_TRUE(store.ok()) << store.error();
    EXPECT_TRUE(store->Read("Top").ok());
    platform::Status written = store->Write(Text("Top", "2"));
    ASSERT_FALSE(written.ok());
    EXPECT_EQ(written.error(), "Cannot create file " + file().string() + ": Permission denied");
    EXPECT_EQ(ReadFile(file()), before);
}

TEST_F(KeyStoreTest, AKeyKeptAsALinkStaysALink) {
    SKIP_WITHOUT_POSIX("a key kept as a file");
    testsupport::TempDir elsewhere;
    WriteFile(elsewhere / "real.reg", "REGEDIT4\r\n");
    // A write that put a new file in the link's place would leave the target stale, so the write
    // has to reach the file behind the link.
    fs::create_symlink(elsewhere / "real.reg", file());
    auto store = KeyStore::Create(Path);
    ASSERT_TRUE(store.ok()) << store.error();
    ASSERT_TRUE(store->Write(Text("Top", "3")).ok());
    EXPECT_TRUE(fs::is_symlink(file()));
    // Reads the target by its own path, which proves that the value arrived there.
    EXPECT_EQ(Parse(ReadFile(elsewhere / "real.reg")), std::vector<KeyValue>{Text("Top", "3")});
}

TEST_F(KeyStoreTest, ADamagedOrUnreadableFileIsReportedAndKept) {
    SKIP_WITHOUT_POSIX("a key kept as a file");
    const std::string damaged = "REGEDIT4\r\n[HKEY_CURRENT_USER\\Software\\Gamerack]\r\nmod0\r\n";
    WriteFile(file(), damaged);
    // Create parses a file that is already there, so damage is reported at once instead of being
    // overwritten with an empty key.
    auto store = KeyStore::Create(Path);
    ASSERT_FALSE(store.ok());
    EXPECT_EQ(store.error(), "Damaged key file " + file().string() + ": line 3 is not a value");
    auto existing = KeyStore::OpenExisting(Path);
    EXPECT_FALSE(existing.ok());
    EXPECT_EQ(ReadFile(file()), damaged);

    // Damaged after the key was opened: the write refuses rather than replace the user's values.
    WriteFile(file(), "REGEDIT4\r\n");
    store = KeyStore::Create(Path);
    ASSERT_TRUE(store.ok()) << store.error();
    WriteFile(file(), damaged);
    // The store opened while the file was sound, so this failure shows that a read goes back to
    // the file.
    EXPECT_FALSE(store->Read("Top").ok());
    EXPECT_FALSE(store->Write(Text("Top", "1")).ok());
    EXPECT_EQ(ReadFile(file()), damaged);

    // A file that cannot be opened gets the system's reason in its message and is not called
    // damaged, as its content was never seen.
    testsupport::MakeUnreadable(file());
    auto unreadable = KeyStore::Create(Path);
    ASSERT_FALSE(unreadable.ok());
    EXPECT_EQ(unreadable.error(), "Cannot open file " + file().string() + ": Permission denied");
}

TEST_F(KeyStoreTest, ADamagedFileIsSetAsideWholeAndAnEmptyKeyTakesItsPlace) {
    SKIP_WITHOUT_POSIX("a key kept as a file");
    EXPECT_EQ(KeyStore::Damage(Path), std::nullopt); // missing
    const std::string sound = "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Gamerack]\r\n\r\n";
    WriteFile(file(), sound);
    EXPECT_EQ(KeyStore::Damage(Path), std::nullopt);
    // With a sound key there is nothing to set aside: the call succeeds, returns an empty name and
    // makes no copy.
    auto nothing = KeyStore::SetDamagedFileAside(Path);
    ASSERT_TRUE(nothing.ok()) << nothing.error();
    EXPECT_EQ(*nothing, "");
    EXPECT_FALSE(fs::exists(file().string() + ".damaged"));

    // Kept at its link's target, the key stays a link; each damaged file gets a name of its own.
    testsupport::TempDir elsewhere;
    fs::remove(file());
    // The link points at a file that does not exist yet; the first round of the loop creates it by
    // writing through the target's path.
    fs::create_symlink(elsewhere / "real.reg", file());
    // The second text holds a NUL, a byte that is not UTF-8 and 3 MiB of filler, so the copy must
    // be exact for binary and large content too.
    const std::string damaged[] = {"REGEDIT4\r\n\"cut off\r\n",
                                   std::string("\0\xFF binary", 9) + std::string(3 << 20, 'x')};
    for (int n = 0; n < 2; ++n) {
        WriteFile(elsewhere / "real.reg", damaged[n]);
        ASSERT_TRUE(KeyStore::Damage(Path));
        EXPECT_TRUE(KeyStore::Damage(Path)->starts_with("Damaged key file " + file().string()));
        auto kept = KeyStore::SetDamagedFileAside(Path);
        ASSERT_TRUE(kept.ok()) << kept.error();
        // The copy is named after the link, not its target. The first round's copy is still there
        // in the second, which therefore gets the suffix .damaged.2 and overwrites nothing.
        EXPECT_EQ(*kept, file().string() + (n == 0 ? ".damaged" : ".damaged.2"));
        EXPECT_EQ(ReadFile(*kept), damaged[n]);
        EXPECT_TRUE(fs::is_symlink(file()));
        // The target now holds an empty key in the normal written form, so the Create below
        // succeeds again.
        EXPECT_EQ(ReadFile(elsewhere / "real.reg"), sound);
        EXPECT_TRUE(KeyStore::Create(Path).ok());
    }

    // A read-only file is refused before anything is copied.
    fs::remove(file());
    // Removing the link left its target alone, so this write makes a plain file in the link's
    // place.
    WriteFile(file(), damaged[0]);
    testsupport::MakeReadOnly(file());
    auto refused = KeyStore::SetDamagedFileAside(Path);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error(), "Cannot create file " + file().string() + ": Permission denied");
    EXPECT_EQ(ReadFile(file()), damaged[0]);
    // .damaged.3 would be the next free name; its absence shows that the refusal left no stray
    // copy.
    EXPECT_FALSE(fs::exists(file().string() + ".damaged.3"));
}

TEST_F(KeyStoreTest, AConfigFolderThatCannotBeWrittenFailsTheCreate) {
    SKIP_WITHOUT_POSIX("a key kept as a file, in a folder that refuses writes");
    testsupport::MakeReadOnly(home.configHome());
    // Unlike a read-only key file, a missing key has to be written here, so Create itself fails.
    auto store = KeyStore::Create(Path);
    ASSERT_FALSE(store.ok());
    EXPECT_EQ(store.error(), "Cannot create file " + file().string() + ": Permission denied");
}

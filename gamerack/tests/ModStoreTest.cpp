// SPDX-License-Identifier: GPL-3.0-or-later
// The mod table's store on a key file in an isolated config folder, written as another tool
// (or the user) would leave it.

#include "gamerack/core/ModStore.h"

#include "platform/testsupport/TestSupport.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;
using gamerack::TModStore;
using testsupport::ReadFile;
using testsupport::WriteFile;

namespace {

// Checks how the store reads and writes its values, and what it does with the key when a step
// fails. A test mostly lays down the key's text with Keep, opens a store, acts on it, and compares
// Stored() with Holding() of the text it expects; both sides are exports, so the order and type of
// the values are compared as well as their contents. Tests that need a read-only or damaged key
// work on the file itself and are limited to systems that keep a key as a file.
const std::string Head = "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Gamerack]\r\n";

// GoogleTest builds a new fixture for each test, so every test starts with a home of its own and
// sees no values left by another.
class GamerackModStore : public ::testing::Test {
protected:
    fs::path file() const { return home.configHome() / "Gamerack.reg"; }
    // A further call replaces what the key held; the first-run test relies on this when it tries
    // one flag after another.
    void Keep(const std::string& values) { testsupport::KeepKey(gamerack::KeyPath, Head + values); }
    // What the key holds, and what it holds when it holds `text`, as exports.
    std::string Stored() const { return testsupport::KeyText(gamerack::KeyPath); }
    std::string Holding(const std::string& text) const {
        return testsupport::AsKeyText(gamerack::KeyPath, text);
    }
    // ASSERT_TRUE cannot be used in a function that returns a value, hence EXPECT_TRUE here.
    TModStore Open() {
        auto store = TModStore::Create();
        EXPECT_TRUE(store.ok()) << store.error();
        return std::move(*store);
    }

    testsupport::IsolatedHome home;
};

} // namespace

TEST_F(GamerackModStore, TextIsReadByTheRegistrysRules) {
    // hex(1) is REG_SZ given as bytes, which allows text that a quoted value cannot show: with a
    // NUL in the middle, with none at the end, or of size 0. hex(2) is REG_EXPAND_SZ, plain hex is
    // REG_BINARY.
    Keep("\"plain\"=\"abc\"\r\n"
         "\"cut\"=hex(1):61,62,00,63,64,00\r\n"
         "\"unended\"=hex(1):61,62\r\n"
         "\"empty\"=hex(1):\r\n"
         "\"expand\"=hex(2):25,48,00\r\n"
         "\"mod3\"=dword:00000064\r\n"
         "\"raw\"=hex:61,00\r\n");
    const TModStore store = Open();
    // "PLAIN" finds "plain", because names ignore case. "cut" ends at the NUL after its second
    // byte. "empty" exists, so it gives empty text and not the fallback, which only "absent" gets.
    const std::pair<std::string_view, std::string_view> texts[] = {
        {"plain", "abc"}, {"PLAIN", "abc"}, {"cut", "ab"},          {"unended", "ab"},
        {"empty", ""},    {"expand", "%H"}, {"absent", "fallback"},
    };
    for (const auto& [name, text] : texts) {
        auto read = store.ReadString(name, "fallback");
        ASSERT_TRUE(read.ok()) << name << ": " << read.error();
        EXPECT_EQ(*read, text) << name;
    }
    // The fallback does not cover a value of the wrong type: the read fails, and the error names
    // the value, the key and the type found.
    for (const auto& [name, type] : {std::pair{"mod3", "REG_DWORD"}, {"raw", "REG_BINARY"}}) {
        auto read = store.ReadString(name, "");
        ASSERT_FALSE(read.ok());
        EXPECT_EQ(read.error(), "Invalid data type for '" + std::string(name) + "' in " +
                                    platform::KeyStore::WhereOf(gamerack::KeyPath) + ": it is " +
                                    type + ", not text");
    }
}

TEST_F(GamerackModStore, IntegersAreReadByTheRegistrysRules) {
    // 7 is the fallback, so it marks a text that is refused. Hexadecimal is a 32-bit pattern:
    // 0xFFFFFFFF has all bits set and reads as -1, while 0x100000000 needs a 33rd bit. Decimal is
    // signed: 2147483648 is one above the largest value, but -2147483648 just fits. A prefix
    // without digits is no number, nor is a text with a blank before or after it.
    const std::pair<std::string_view, std::int32_t> cases[] = {
        {"100", 100},
        {"0x64", 100},
        {"0X64", 100},
        {"$64", 100},
        {"$ff", 255},
        {"-5", -5},
        {"+5", 5},
        {"0xFFFFFFFF", -1},
        {"0x", 7},
        {"$", 7},
        {"abc", 7},
        {"", 7},
        {" 5", 7},
        {"5 ", 7},
        {"0x1G", 7},
        {"2147483648", 7},
        {"-2147483648", INT32_MIN},
        {"0x100000000", 7},
    };
    std::string values;
    for (size_t i = 0; i < std::size(cases); ++i)
        values += "\"v" + std::to_string(i) + "\"=\"" + std::string(cases[i].first) + "\"\r\n";
    Keep(values);
    const TModStore store = Open();
    for (size_t i = 0; i < std::size(cases); ++i) {
        auto read = store.ReadInteger("v" + std::to_string(i), 7);
        ASSERT_TRUE(read.ok()) << read.error();
        EXPECT_EQ(*read, cases[i].second) << '"' << cases[i].first << '"';
    }
    EXPECT_EQ(*store.ReadInteger("absent", 7), 7);
}

TEST_F(GamerackModStore, NumbersAreWrittenAsDecimalText) {
    const TModStore store = Open();
    ASSERT_TRUE(store.WriteInteger("Top", -42).ok());
    // The length 3 is needed, or the string would already end at the NUL and the store would never
    // see the "b". Only "a" is stored.
    ASSERT_TRUE(store.WriteString("mod0", std::string("a\0b", 3)).ok());
    EXPECT_EQ(Stored(), Holding(Head + "\"Top\"=\"-42\"\r\n\"mod0\"=\"a\"\r\n\r\n"));
}

TEST_F(GamerackModStore, OnlyTheExactTextTrueIsTheFirstRun) {
    {
        // With the config folder gone, Create has to make the key anew, and "firstrun" is absent
        // from it. An absent value counts as a first run.
        fs::remove_all(home.configHome());
        const TModStore store = Open();
        auto first = gamerack::TakeFirstRun(store);
        ASSERT_TRUE(first.ok()) << first.error();
        EXPECT_TRUE(*first);
        EXPECT_EQ(*store.ReadString("firstrun", ""), "false");
        EXPECT_FALSE(*gamerack::TakeFirstRun(store)); // and never again
    }
    Keep("\"firstrun\"=\"true\"\r\n");
    EXPECT_TRUE(*gamerack::TakeFirstRun(Open()));
    // Neither other letter cases nor an empty text that is present count as a first run.
    for (std::string_view flag : {"True", "TRUE", "", "false", "yes"}) {
        const std::string values = "\"firstrun\"=\"" + std::string(flag) + "\"\r\n";
        Keep(values);
        auto first = gamerack::TakeFirstRun(Open());
        ASSERT_TRUE(first.ok());
        EXPECT_FALSE(*first) << '"' << flag << '"';
        EXPECT_EQ(Stored(), Holding(Head + values)); // not rewritten
    }
}

TEST_F(GamerackModStore, AFirstSaveWritesAllThirtyValuesInOrderAndTheLoadReadsThemBack) {
    gamerack::ModTable table;
    // The first slot has both texts, the last a command without a name. The twelve between are
    // empty and are still written, as empty text.
    table[0] = {"Action Quake", "/q3/quake3 +set fs_game action"};
    table[13] = {"", "typed by hand +set fs_game x"};
    const TModStore store = Open();
    // Unchanged since the load, but not in the store: written too.
    ASSERT_TRUE(gamerack::SaveTable(store, {100, -20, table}, {100, -20, table}).ok());

    // Two edges, 14 commands and 14 names make the thirty values.
    std::string expected = Head + "\"Top\"=\"100\"\r\n\"Left\"=\"-20\"\r\n";
    for (int n = 0; n < gamerack::SlotCount; ++n)
        expected += "\"mod" + std::to_string(n) + "\"=\"" + table[size_t(n)].Command + "\"\r\n";
    for (int n = 0; n < gamerack::SlotCount; ++n)
        expected += "\"modname" + std::to_string(n) + "\"=\"" + table[size_t(n)].Name + "\"\r\n";
    EXPECT_EQ(Stored(), Holding(expected + "\r\n"));

    // A table of its own, so that what it holds afterwards can only have come from the store.
    gamerack::ModTable loaded;
    ASSERT_TRUE(gamerack::LoadTable(store, loaded).ok());
    EXPECT_EQ(loaded, table);
}

TEST_F(GamerackModStore, TwoCopiesSaveWhatEachChangedAndKeepTheOthers) {
    std::string values = "\"Top\"=\"10\"\r\n\"Left\"=\"20\"\r\n";
    for (int n = 0; n < gamerack::SlotCount; ++n)
        values += "\"mod" + std::to_string(n) + "\"=\"cmd" + std::to_string(n) + "\"\r\n";
    for (int n = 0; n < gamerack::SlotCount; ++n)
        values += "\"modname" + std::to_string(n) + "\"=\"name" + std::to_string(n) + "\"\r\n";
    Keep(values);
    // Both are open before either saves, as with two running copies of the program.
    const TModStore first = Open(), second = Open();
    // LoadTable fills only the table, so the edges are given by hand to match "Top" and "Left"
    // above.
    gamerack::TableState loaded{10, 20, {}};
    ASSERT_TRUE(gamerack::LoadTable(first, loaded.table).ok());

    gamerack::TableState one = loaded, two = loaded;
    one.table[1] = {"Changed by one", ""}; // a command emptied is a change too
    one.top = 300;
    two.table[2].Command = "typed in two";
    two.left = 400;
    // Assigning the same text again is no change, since the save compares the texts with those in
    // `loaded`.
    two.table[1].Name = "name1"; // as it was
    // `two` is saved first. `one` still holds 20 for the left edge and "cmd2" for slot 2, so if
    // its save wrote every value, it would put these back over 400 and "typed in two".
    ASSERT_TRUE(gamerack::SaveTable(second, two, loaded).ok());
    ASSERT_TRUE(gamerack::SaveTable(first, one, loaded).ok());

    std::string expected = values;
    // The quotes are part of the search text, so that "cmd1" does not match inside "cmd10".
    for (auto [from, to] : {std::pair{"\"10\"", "\"300\""},
                            {"\"20\"", "\"400\""},
                            {"\"cmd1\"", "\"\""},
                            {"\"cmd2\"", "\"typed in two\""},
                            {"\"name1\"", "\"Changed by one\""}})
        expected.replace(expected.find(from), std::string(from).size(), to);
    EXPECT_EQ(Stored(), Holding(Head + expected + "\r\n"));
}

TEST_F(GamerackModStore, ADwordInSlot3StopsTheLoadThereAndTheSaveReplacesIt) {
    std::string values;
    for (int n = 0; n < gamerack::SlotCount; ++n)
        values += n == 3 ? "\"mod3\"=dword:00000064\r\n"
                         : "\"mod" + std::to_string(n) + "\"=\"cmd" + std::to_string(n) + "\"\r\n";
    for (int n = 0; n < gamerack::SlotCount; ++n)
        values += "\"modname" + std::to_string(n) + "\"=\"name\"\r\n";
    Keep(values);
    const TModStore store = Open();
    gamerack::ModTable table;
    platform::Status loaded = gamerack::LoadTable(store, table);
    ASSERT_FALSE(loaded.ok());
    EXPECT_NE(loaded.error().find("'mod3'"), std::string::npos) << loaded.error();
    // The commands of slots 0 to 2 were read before the load met mod3. Later commands stay empty
    // although the key has text for them, and so do all names, because they are read after the
    // commands.
    for (int n = 0; n < gamerack::SlotCount; ++n) {
        EXPECT_EQ(table[size_t(n)].Command, n < 3 ? "cmd" + std::to_string(n) : "") << n;
        EXPECT_EQ(table[size_t(n)].Name, "") << n;
    }

    // The save writes what was typed since, keeps the rows the load never showed, and replaces
    // the value that stopped it, so that the next load gets past it.
    const gamerack::TableState atLoad{0, 0, table};
    gamerack::TableState now = atLoad;
    now.table[1].Command = "changed";
    // Slot 7 was empty in the window although the key held "cmd7"; the typed text differs from
    // that empty one and so replaces it.
    now.table[7].Command = "typed";
    ASSERT_TRUE(gamerack::SaveTable(store, now, atLoad).ok());
    std::string expected = values;
    // The command of slot 3 is empty in both `now` and `atLoad`, so it counts as unchanged. It is
    // written only because the store holds no text under "mod3".
    for (auto [from, to] : {std::pair{"\"cmd1\"", "\"changed\""},
                            {"\"cmd7\"", "\"typed\""},
                            {"dword:00000064", "\"\""}})
        expected.replace(expected.find(from), std::string(from).size(), to);
    // The edges are 0 in both states but missing from the key, so they are written too. Being new,
    // they follow the values that were there, while replaced values keep their places.
    EXPECT_EQ(Stored(), Holding(Head + expected + "\"Top\"=\"0\"\r\n\"Left\"=\"0\"\r\n\r\n"));
    EXPECT_TRUE(gamerack::LoadTable(store, table).ok());
}

TEST_F(GamerackModStore, AFailedWriteStopsTheSaveAndKeepsTheFile) {
    SKIP_WITHOUT_POSIX("a key kept as a file");
    Keep("\"Top\"=\"1\"\r\n");
    testsupport::MakeReadOnly(file());
    // "Top" is the first value saved and differs, 5 against 1, so the very first write fails and
    // the error names it. "Left" is missing from the key and would be written next, but the save
    // stops before it.
    platform::Status saved = gamerack::SaveTable(Open(), {5, 5, {}}, {1, 5, {}});
    ASSERT_FALSE(saved.ok());
    EXPECT_EQ(saved.error(), "Failed to set data for 'Top': Cannot create file " + file().string() +
                                 ": Permission denied");
    EXPECT_EQ(ReadFile(file()), Head + "\"Top\"=\"1\"\r\n");
}

TEST_F(GamerackModStore, ADamagedKeyIsReportedAndKept) {
    SKIP_WITHOUT_POSIX("a key kept as a file");
    const std::string damaged = Head + "\"mod0\"=\"unended\r\n";
    WriteFile(file(), damaged);
    auto store = TModStore::Create();
    ASSERT_FALSE(store.ok());
    EXPECT_EQ(store.error(), "Failed to create key Software\\Gamerack: Damaged key file " +
                                 file().string() + ": line 4 is not a value");
    // Create fails without touching the file, so the user's values can still be recovered from it.
    EXPECT_EQ(ReadFile(file()), damaged);
}

TEST_F(GamerackModStore, TheGamePathIsReadAfreshAndNeverCreatesTheKey) {
    fs::remove_all(home.configHome());
    auto none = gamerack::ReadGamePath();
    ASSERT_TRUE(none.ok()) << none.error();
    EXPECT_EQ(*none, "");
    // Still no key: reading the game path gives empty text for a missing key and does not make
    // one.
    EXPECT_EQ(Stored(), "");

    // Now the key exists but has no "Quake3" value, which gives empty text as well.
    const TModStore store = Open();
    EXPECT_EQ(*gamerack::ReadGamePath(), "");
    // Written through KeyPath and read back through GamePathKeyPath: the two spellings reach the
    // same key.
    ASSERT_TRUE(store.WriteString("Quake3", "/q3/quake3").ok());
    EXPECT_EQ(*gamerack::ReadGamePath(), "/q3/quake3");
    // Changed behind the program's back: the next read sees it.
    Keep("\"QUAKE3\"=\"/other/ioquake3\"\r\n");
    EXPECT_EQ(*gamerack::ReadGamePath(), "/other/ioquake3");

    Keep("\"Quake3\"=dword:00000001\r\n");
    // A value of the wrong type is an error here too, and is not taken for a path that was never
    // set.
    auto wrong = gamerack::ReadGamePath();
    ASSERT_FALSE(wrong.ok());
    EXPECT_NE(wrong.error().find("Invalid data type for 'Quake3'"), std::string::npos);
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "chromatag/core/RtfName.h"

#include "platform/testsupport/TestSupport.h"

#include <gtest/gtest.h>
#include <random>

using namespace chromatag;

namespace chromatag {

// Failures show the document as text with each character's colour.
void PrintTo(const NameDocument& document, std::ostream* out) {
    // The function stands in namespace chromatag because the test library finds it through the
    // namespace of its argument. Colours print in hex, as they are written in the tests.
    for (const FunLine& line : document.lines) {
        *out << "\n  ";
        for (const ColoredChar& c : line)
            *out << c.ch << '[' << std::hex << c.color << ']';
    }
}

} // namespace chromatag

namespace {

constexpr ColorValue Auto = AutomaticColor;

FunLine OneColor(std::string_view text, ColorValue color) {
    FunLine line;
    for (char ch : text)
        line.push_back({ch, color});
    return line;
}

// Builds one line from pieces of text with a colour each: {{"Fr", Red}, {"x", Auto}} gives three
// characters, the first two of them red.
FunLine Runs(std::initializer_list<std::pair<std::string_view, ColorValue>> runs) {
    FunLine line;
    for (const auto& [text, color] : runs)
        for (char ch : text)
            line.push_back({ch, color});
    return line;
}

// The data folder comes from a macro set by the build, so the tests do not depend on the current
// folder.
std::string Fixture(const char* name) {
    return testsupport::ReadFile(std::filesystem::path(SUITE_TEST_DATA_DIR) / name);
}

// Line breaks are not counted, which is why the damage test checks the number of lines separately.
size_t CharacterCount(const NameDocument& document) {
    size_t count = 0;
    for (const FunLine& line : document.lines)
        count += line.size();
    return count;
}

} // namespace

TEST(RtfName, RoundTripsEveryPaletteColourAndTheAutomaticOne) {
    FunLine line;
    for (const PaletteEntry& entry : Palette)
        line.push_back({entry.digit, entry.value});
    line.push_back({'a', Auto});
    line.push_back({'b', 0x00FF00}); // outside the palette, kept all the same
    // A palette colour comes back after others were used, so the writer has to refer to the right
    // table entry a second time.
    line.push_back({'c', Palette[1].value});
    const NameDocument name{{line}};
    EXPECT_EQ(ReadNameDocument(WriteRtfName(name)), name);
}

TEST(RtfName, RoundTripsEveryByte) {
    FunLine line;
    // The range includes the zero byte, line ends, braces and the backslash, which mean something
    // in RTF and have to be escaped to come back as characters.
    for (int byte = 0; byte < 256; ++byte)
        line.push_back({static_cast<char>(byte), Palette[byte % 8].value});
    const NameDocument name{{line}};
    const std::string rtf = WriteRtfName(name);
    // The cast matters: where char is signed, a byte from 0x80 up is negative and would pass the
    // comparison without it.
    for (char c : rtf)
        EXPECT_LT(static_cast<unsigned char>(c), 0x80) << "RTF is 7-bit text";
    EXPECT_EQ(ReadNameDocument(rtf), name);
}

TEST(RtfName, RoundTripsLinesAndEmptyDocuments) {
    // A document without lines and one with a single empty line are different values and must stay
    // so. The blank middle line and the characters special to RTF are further places where a round
    // trip could lose something.
    const NameDocument documents[] = {
        {},
        {{FunLine{}}},
        {{OneColor("one", Palette[1].value), FunLine{}, OneColor("three", Auto)}},
        {{OneColor("\\{braces}\\", Palette[4].value)}},
    };
    for (const NameDocument& name : documents)
        EXPECT_EQ(ReadNameDocument(WriteRtfName(name)), name);
}

TEST(RtfName, WritesAColourTableAndEscapes) {
    const std::string rtf = WriteRtfName({{Runs({{"A", 0x0000FF}, {"\xE9", Auto}})}});
    EXPECT_EQ(rtf.rfind("{\\rtf1\\ansi\\ansicpg1252", 0), 0u);
    // Colour values hold red in the lowest byte, so 0x0000FF is written as red 255. The table
    // opens with an empty entry, which makes index 0 the automatic colour and 1 the first real
    // one.
    EXPECT_NE(rtf.find("{\\colortbl ;\\red255\\green0\\blue0;}"), std::string::npos);
    // The switch back to automatic is written as \cf0, and the byte 0xE9 becomes a hex escape to
    // keep the file 7-bit.
    EXPECT_NE(rtf.find("\\cf1 A\\cf0 \\'e9\\par"), std::string::npos);
}

TEST(RtfName, ReadsWhatWordProcessorsWrite) {
    const struct {
        // Expected texts hold bytes of code page 1252, in which 0x80 is the euro sign, whatever
        // way the document wrote the character.
        const char* file;
        NameDocument name;
    } cases[] = {
        {"wordpad.rtf",
         {{Runs({{"R", 0x0000FF}, {"e", 0x008000}, {"d", 0xFF0000}, {" \xE9t\xE9", Auto}})}}},
        {"word.rtf",
         {{Runs({{"Fr", 0x0000FF}, {"\x80g", 0x00FF00}, {"{x}", 0x800000}, {"?!", Auto}})}}},
        {"libreoffice.rtf",
         {{Runs({{"Yel", 0x00FFFF}, {"low", 0xFFFF00}, {" \xEB", Auto}}),
           OneColor("second line", 0x808080)}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadNameDocument(Fixture(c.file)), c.name) << c.file;
}

TEST(RtfName, TakesAnythingElseAsPlainTextsFirstLine) {
    EXPECT_EQ(ReadNameDocument(Fixture("plain.txt")), NameDocument{{OneColor("plain name", Auto)}});
    EXPECT_EQ(ReadNameDocument(""), NameDocument{});
    // An empty first line still gives one empty line, while an empty text gives no line at all.
    EXPECT_EQ(ReadNameDocument("\r\nsecond"), NameDocument{{FunLine{}}});
    EXPECT_EQ(ReadNameDocument("seta name \"\x1B"
                               "1x\"\r\n"),
              NameDocument{{OneColor("seta name \"\x1B"
                                     "1x\"",
                                     Auto)}});
    // The signature must be at the very start; one blank before it makes the whole text plain,
    // braces included.
    EXPECT_EQ(ReadNameDocument(" {\\rtf1 x}"), NameDocument{{OneColor(" {\\rtf1 x}", Auto)}});
}

TEST(RtfName, ReadsTheControlsOfTheText) {
    // The entry before the first semicolon is empty, so \cf1 is red and \cf2 green. Components
    // left out count as zero, which makes \green128 alone 0x008000.
    const std::string table = "{\\colortbl;\\red255\\green0\\blue0;\\green128;}";
    const ColorValue Red = 0x0000FF, Green = 0x008000;
    // A \par ends a line and does not open another, so "a\par" is one line and \par alone is one
    // empty line. A colour set inside a group ends with it: after {\cf2 b} the c is red again. An
    // index outside the table, such as 7 or -1, gives the automatic colour.
    const struct {
        std::string rtf;
        // After \bin5 the next five bytes are raw data even if they are braces: of the seven here,
        // five are skipped and two close the groups, so b is text again. A hex escape with a
        // single digit takes that digit, giving 0x04, and leaves the brace after it to close the
        // group.
        NameDocument name;
    } cases[] = {
        {"{\\rtf1 }", {}},
        {"{\\rtf1 \\par}", {{FunLine{}}}},
        {"{\\rtf1 a\\par}", {{OneColor("a", Auto)}}},
        {"{\\rtf1 a\\line b\\par c}",
         {{OneColor("a", Auto), OneColor("b", Auto), OneColor("c", Auto)}}},
        {"{\\rtf1 a\\\nb}", {{OneColor("a", Auto), OneColor("b", Auto)}}},
        {"{\\rtf1 a\r\nb}", {{OneColor("ab", Auto)}}},
        {"{\\rtf1" + table + "\\cf1 a\\cf2 b\\cf0 c\\cf1 d\\plain e}",
         {{Runs({{"a", Red}, {"b", Green}, {"c", Auto}, {"d", Red}, {"e", Auto}})}}},
        {"{\\rtf1" + table + "\\cf1 a{\\cf2 b}c}",
         {{Runs({{"a", Red}, {"b", Green}, {"c", Red}})}}},
        {"{\\rtf1" + table + "\\cf7 a\\cf-1 b}", {{OneColor("ab", Auto)}}},
        // A table whose first entry is a colour: \cf0 is that colour, only no \cf is automatic.
        {"{\\rtf1{\\colortbl\\red255\\green0\\blue0;\\green128;}a\\cf0 b\\cf1 c\\plain d}",
         {{Runs({{"a", Auto}, {"b", Red}, {"c", Green}, {"d", Auto}})}}},
        {"{\\rtf1 \\u233?\\uc2\\u8364 xxy\\uc0\\u8211 z}", {{OneColor("\xE9\x80y\x96z", Auto)}}},
        {"{\\rtf1 \\u-4064?x}", {{OneColor("?x", Auto)}}},
        {"{\\rtf1 \\u65\\'41b}", {{OneColor("Ab", Auto)}}},
        {"{\\rtf1 {\\u65}b}", {{OneColor("Ab", Auto)}}}, // a group ends the fallback
        {"{\\rtf1 \\'e9\\'E9\\'4}", {{OneColor("\xE9\xE9\x04", Auto)}}},
        {"{\\rtf1 \\\\\\{\\}\\~\\_\\-x}", {{OneColor("\\{}\xA0-x", Auto)}}},
        {"{\\rtf1 \\tab\\emdash\\lquote\\rdblquote\\bullet}",
         {{OneColor("\t\x97\x91\x94\x95", Auto)}}},
        {"{\\rtf1 {\\*\\unknown hidden}{\\fonttbl{\\f0 Arial;}}{\\info{\\title t}}a}",
         {{OneColor("a", Auto)}}},
        {"{\\rtf1 {\\*\\shppict{\\pict\\bin5 }}}}}}}b}", {{OneColor("b", Auto)}}},
        {"{\\rtf1 \\pard\\plain\\b\\i x\\b0\\i0 y}", {{OneColor("xy", Auto)}}},
        {"{\\rtf1 a}tail", {{OneColor("a", Auto)}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadNameDocument(c.rtf), c.name) << c.rtf;
}

TEST(RtfName, SurvivesDamagedDocuments) {
    // A reader that called itself for each group could exhaust the stack at this depth, so nesting
    // has to be handled without deep recursion.
    const std::string deep(200000, '{');
    const struct {
        const char* what;
        std::string rtf;
        std::string text; // the characters that must come back, in the automatic colour
    } cases[] = {
        {"cut in a group", "{\\rtf1 {\\cf1 ab", "ab"},
        {"cut in a control word", "{\\rtf1 ab\\pa", "ab"},
        {"cut after a backslash", "{\\rtf1 ab\\", "ab"},
        {"cut in a hex escape", "{\\rtf1 ab\\'", "ab"},
        {"only the signature", "{\\rtf", ""},
        {"too many closing braces", "{\\rtf1 ab}}}}cd", "ab"},
        {"huge numbers",
         "{\\rtf1 \\cf99999999999999999999999 a\\uc99999999999999 \\u99999999999 bcd}e", "a?"},
        {"a huge binary length", "{\\rtf1 a\\bin99999999999999 bcd}", "a"},
        {"a negative binary length", "{\\rtf1 a\\bin-5 b}", "ab"},
        {"a long control word", "{\\rtf1 \\" + std::string(5000, 'x') + "1 a}", "a"},
        {"deep nesting", "{\\rtf1 " + deep + "x" + std::string(200000, '}') + "y}", "xy"},
        {"deep nesting never closed", "{\\rtf1 " + deep + "x", "x"},
        {"colour table never closed", "{\\rtf1{\\colortbl;\\red255;\\red", ""},
    };
    for (const auto& c : cases) {
        NameDocument name = ReadNameDocument(c.rtf);
        // The lines are joined into one text, so these cases do not check where lines break.
        std::string text;
        for (const FunLine& line : name.lines)
            for (const ColoredChar& ch : line)
                text += ch.ch;
        EXPECT_EQ(text, c.text) << c.what;
    }
}

TEST(RtfName, SurvivesRandomDamage) {
    // Mutations of real documents: every result must stay within what the input could hold.
    const std::string seeds[] = {Fixture("wordpad.rtf"), Fixture("word.rtf"),
                                 Fixture("libreoffice.rtf"),
                                 WriteRtfName({{OneColor("Name", Palette[3].value)}})};
    // The standard fixes the output of this generator, so a given round makes the same damage on
    // each platform and a failure can be repeated.
    std::mt19937 random(20240302);
    // These characters make up RTF controls, so inserting one is more likely to change the
    // structure than a random byte would be.
    const char noise[] = "{}\\'*;0123456789-uc bin par cf ";
    for (int round = 0; round < 3000; ++round) {
        // The rounds take the four documents in turn, which gives each of them 750 of the 3000.
        std::string rtf = seeds[static_cast<size_t>(round) % std::size(seeds)];
        const int edits = 1 + static_cast<int>(random() % 12);
        // Erasing can empty the text, and the remainder by its size below would then divide by
        // zero, so the loop stops there.
        for (int e = 0; e < edits && !rtf.empty(); ++e) {
            const size_t at = random() % rtf.size();
            switch (random() % 4) {
            case 0:
                rtf[at] = static_cast<char>(random());
                break;
            case 1:
                // The size of the array includes the closing zero, which is left out of the
                // choice.
                rtf.insert(at, 1, noise[random() % (sizeof noise - 1)]);
                break;
            case 2:
                // Up to eight bytes go; a count that reaches past the end is cut off by the string
                // itself.
                rtf.erase(at, 1 + random() % 8);
                break;
            case 3:
                // At least five characters remain, the length of the signature {\rtf, so a cut
                // alone does not turn the document into plain text. A text already shorter is
                // filled up with zero bytes.
                rtf.resize(std::max<size_t>(at, 5));
                break;
            }
        }
        const NameDocument name = ReadNameDocument(rtf);
        // A character in the result needs at least one byte of input, so a higher count would mean
        // that text was made up or read twice.
        ASSERT_LE(CharacterCount(name), rtf.size()) << rtf;
        // A line break also takes at least one byte, and the one added allows for a last line that
        // has no break after it.
        ASSERT_LE(name.lines.size(), rtf.size() + 1) << rtf;
    }
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "chromatag/core/RtfName.h"

#include "platform/CodePage.h"
#include "platform/TextLines.h"

#include <algorithm>
#include <cstdint>
#include <optional>

namespace chromatag {

namespace {

// Converts between coloured lines and RTF bytes. Writing takes two passes, one to gather the
// colours into a table and one to write the text with indexes into it. Reading goes through
// RtfReader unless this signature is missing, in which case the first line is taken as plain text.
// The reader walks the bytes once: braces push and pop a GroupState, control words change the top
// one, and each character goes through Character, which decides by that state whether it is text,
// part of the colour table or dropped.
constexpr std::string_view RtfSignature = "{\\rtf";

// ---- writing ----

void AppendHex(std::string& out, unsigned char byte) {
    static constexpr char Hex[] = "0123456789abcdef";
    out += "\\'";
    out += Hex[byte >> 4];
    out += Hex[byte & 0xF];
}

// Backslash and braces would be read as RTF syntax, so they get a backslash in front. The tests
// use the unsigned byte because char may be signed: 0xE9 would then be negative and compare
// wrongly. It is written as \'e9.
void AppendChar(std::string& out, char ch) {
    const auto byte = static_cast<unsigned char>(ch);
    if (ch == '\\' || ch == '{' || ch == '}') {
        out += '\\';
        out += ch;
    } else if (byte < 0x20 || byte >= 0x7F) {
        AppendHex(out, byte);
    } else {
        out += ch;
    }
}

// ---- reading ----

enum class Destination { Text, ColorTable, Skip };

// Text without \cf, or after \plain, has the automatic colour.
constexpr int NoColorIndex = -1;

// Copied from the enclosing group at an opening brace and thrown away at the closing one, so a
// colour or destination set inside a group ends with it.
struct GroupState {
    int color = NoColorIndex; // index into the colour table
    int unicodeSkip = 1;      // \ucN: characters that stand in for each \uN
    Destination destination = Destination::Text;
};

// Groups whose text is not part of the document.
constexpr std::string_view SkippedDestinations[] = {
    "fonttbl",
    "stylesheet",
    "info",
    "pict",
    "object",
    "header",
    "headerl",
    "headerr",
    "headerf",
    "footer",
    "footerl",
    "footerr",
    "footerf",
    "footnote",
    "annotation",
    "listtable",
    "listoverridetable",
    "filetbl",
    "revtbl",
    "rsidtbl",
    "xmlnstbl",
    "themedata",
    "colorschememapping",
    "latentstyles",
    "datastore",
    "fldinst",
    "generator",
    "pgdsctbl",
    "nonshppict",
    "template",
    "txe",
    "xe",
    "tc",
    "bkmkstart",
    "bkmkend",
};

// Control words that stand for one character of the code page.
constexpr struct {
    std::string_view word;
    char ch;
} SpecialCharacters[] = {
    {"tab", '\t'},      {"emdash", '\x97'},    {"endash", '\x96'},    {"lquote", '\x91'},
    {"rquote", '\x92'}, {"ldblquote", '\x93'}, {"rdblquote", '\x94'}, {"bullet", '\x95'},
    {"emspace", ' '},   {"enspace", ' '},      {"qmspace", ' '},
};

// Deeper groups than this share the state of the deepest kept one: a document nests a handful of
// groups, and a damaged one must not cost memory without bound.
constexpr size_t MaxDepth = 256;
// Numeric parameters are 16 or 32 bits; a longer run of digits saturates.
constexpr std::int64_t MaxParameter = 0x7FFFFFFF;

// Plain ASCII ranges, independent of the locale and well defined for negative char values.
bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Empty for a character that is no hex digit, which keeps it apart from the digit 0.
std::optional<int> HexValue(char c) {
    if (IsDigit(c)) return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return std::nullopt;
}

// Good for one Read, which moves the finished document out. It holds only a view, so the bytes
// must outlive the reader.
class RtfReader {
public:
    explicit RtfReader(std::string_view in) : in_(in) {}

    NameDocument Read() {
        while (pos_ < in_.size()) {
            const char c = in_[pos_];
            if (c == '{') {
                ++pos_;
                OpenGroup();
            } else if (c == '}') {
                ++pos_;
                // Whatever follows the outermost closing brace is ignored.
                if (!CloseGroup()) break; // the document's own group has ended
            } else if (c == '\\') {
                ++pos_;
                ControlWord();
            } else {
                ++pos_;
                // Line breaks in the file only wrap its lines; \par and \line end lines of text.
                if (c != '\r' && c != '\n') Character(c);
            }
        }
        // Keeps a last line that no \par has ended. After a final \par the line is empty, and no
        // extra one is added.
        if (!line_.empty()) document_.lines.push_back(std::move(line_));
        return std::move(document_);
    }

private:
    // With no group open, outside_ stands in; the first group takes its starting values from
    // there.
    GroupState& State() { return stack_.empty() ? outside_ : stack_.back(); }

    void OpenGroup() {
        pendingSkip_ = 0;
        // Groups past the limit are only counted, so that their closing braces still match: with
        // 258 open, 256 are on the stack and the first two closings just lower the count.
        if (stack_.size() >= MaxDepth) {
            ++excessDepth_;
            return;
        }
        stack_.push_back(State());
    }

    // False once the outermost group has closed.
    bool CloseGroup() {
        pendingSkip_ = 0;
        if (excessDepth_ > 0) {
            --excessDepth_;
            return true;
        }
        if (!stack_.empty()) stack_.pop_back();
        return !stack_.empty();
    }

    // One character of the text stream, or of the fallback after \uN.
    void Character(char ch) {
        if (pendingSkip_ > 0) {
            --pendingSkip_;
            return;
        }
        switch (State().destination) {
        case Destination::Text:
            // The colour is looked up now, not at the end, so a table that comes later does not
            // recolour text already read.
            line_.push_back({ch, ColorOf(State().color)});
            break;
        case Destination::ColorTable:
            // Each semicolon ends an entry, even an empty one: ";\red255\green0\blue0;" gives
            // entry 0 automatic and entry 1 as 0x0000FF.
            if (ch == ';') {
                colors_.push_back(entrySet_ ? entry_ : AutomaticColor);
                entry_ = 0;
                entrySet_ = false;
            }
            break;
        case Destination::Skip:
            break;
        }
    }

    void EndLine() {
        // A paragraph end inside a skipped group or the colour table is not a line of the name.
        if (State().destination != Destination::Text) return;
        document_.lines.push_back(std::move(line_));
        // A moved-from vector has no guaranteed content, so it is emptied before the next line.
        line_.clear();
    }

    // An empty entry of the table, and an index the table does not hold, is the automatic colour;
    // \cf0 is the first entry, automatic only when that entry is empty (as writers make it).
    ColorValue ColorOf(int index) const {
        // The sign is tested before the cast, which would turn NoColorIndex into a huge number.
        if (index < 0 || static_cast<size_t>(index) >= colors_.size()) return AutomaticColor;
        return colors_[static_cast<size_t>(index)];
    }

    // Reads a word in fixed order: letters, an optional minus, digits, one optional space. The
    // position is past all of it before Word acts, which \bin relies on to find its data.
    void ControlWord() {
        if (pos_ >= in_.size()) return;
        const char first = in_[pos_];
        if (!IsLetter(first)) {
            ++pos_;
            ControlSymbol(first);
            return;
        }
        const size_t start = pos_;
        while (pos_ < in_.size() && IsLetter(in_[pos_]))
            ++pos_;
        const std::string_view word = in_.substr(start, pos_ - start);
        std::optional<std::int64_t> parameter;
        // A minus belongs to the parameter only when a digit follows. In "\par-x" it stays in the
        // input and becomes text.
        const bool negative = pos_ + 1 < in_.size() && in_[pos_] == '-' && IsDigit(in_[pos_ + 1]);
        if (negative) ++pos_;
        if (pos_ < in_.size() && IsDigit(in_[pos_])) {
            std::int64_t value = 0;
            // Capped at every digit, so the product stays far within 64 bits however long the run
            // is.
            for (; pos_ < in_.size() && IsDigit(in_[pos_]); ++pos_)
                value = std::min(value * 10 + (in_[pos_] - '0'), MaxParameter);
            parameter = negative ? -value : value;
        }
        // One space merely ends the word; a second is text, so "\cf1  a" yields a blank and an a.
        if (pos_ < in_.size() && in_[pos_] == ' ') ++pos_;
        Word(word, parameter);
    }

    void ControlSymbol(char symbol) {
        switch (symbol) {
        case '\'': {
            int byte = 0;
            int digits = 0;
            // Takes up to two hex digits and leaves a wrong character unread: \'4g gives byte 4,
            // then g as text. With no digit at all nothing is added.
            for (; digits < 2 && pos_ < in_.size(); ++digits) {
                std::optional<int> value = HexValue(in_[pos_]);
                if (!value) break;
                byte = byte * 16 + *value;
                ++pos_;
            }
            if (digits > 0) Character(static_cast<char>(byte));
            break;
        }
        case '\\':
        case '{':
        case '}':
            Character(symbol);
            break;
        case '~':
            Character('\xA0');
            break;
        case '_':
            Character('-');
            break;
        case '*':
            // An optional destination: none of them holds text of the name.
            State().destination = Destination::Skip;
            break;
        // A backslash before a raw line break ends the line like \par. Of a CR LF pair only the CR
        // gets here; the LF is then passed over as ordinary file wrapping.
        case '\r':
        case '\n':
            EndLine();
            break;
        default:
            break; // \- optional hyphen, \: index entry and the like carry nothing
        }
    }

    void Word(std::string_view word, std::optional<std::int64_t> parameter) {
        const auto value = [&](std::int64_t fallback) { return parameter.value_or(fallback); };
        // Comes before the fallback and skip checks because the data must be stepped over in any
        // state; a brace among the bytes would otherwise open or close a group.
        if (word == "bin") {
            // Raw bytes follow; they are data, never text.
            const auto count = static_cast<size_t>(std::max<std::int64_t>(value(0), 0));
            // Limited to what is left, so a count that is too large ends at the end of the input.
            pos_ += std::min(count, in_.size() - pos_);
            return;
        }
        if (word == "u") {
            std::int64_t code = value(0);
            if (code < 0) code += 0x10000; // written as a signed 16-bit number
            const char ch = platform::Cp1252FromUnicode(
                                static_cast<char32_t>(std::clamp<std::int64_t>(code, 0, 0x10FFFF)))
                                .value_or('?');
            pendingSkip_ = 0;
            Character(ch);
            pendingSkip_ = State().unicodeSkip;
            return;
        }
        if (pendingSkip_ > 0) {
            --pendingSkip_; // a control word in the fallback counts as one of its characters
            return;
        }
        GroupState& state = State();
        // Words in a skipped group change nothing, so neither a colour table nor a paragraph end
        // in there takes effect.
        if (state.destination == Destination::Skip) return;
        if (word == "uc") {
            state.unicodeSkip = static_cast<int>(std::max<std::int64_t>(value(1), 0));
        } else if (word == "cf") {
            state.color = static_cast<int>(std::max<std::int64_t>(value(0), 0));
        } else if (word == "plain") {
            state.color = NoColorIndex;
        } else if (word == "colortbl") {
            state.destination = Destination::ColorTable;
            // A later table replaces the earlier one instead of adding to it.
            colors_.clear();
            entry_ = 0;
            entrySet_ = false;
        } else if (state.destination == Destination::ColorTable &&
                   (word == "red" || word == "green" || word == "blue")) {
            const int shift = word == "red" ? 0 : word == "green" ? 8 : 16;
            const auto component =
                static_cast<ColorValue>(std::clamp<std::int64_t>(value(0), 0, 255));
            // Red is the lowest byte, so \red1\green2\blue3 gives 0x030201. The old byte is
            // cleared first, so the order does not matter and a repeated component replaces the
            // former value.
            entry_ = (entry_ & ~(ColorValue{0xFF} << shift)) | (component << shift);
            entrySet_ = true;
        } else if (word == "par" || word == "line" || word == "sect" || word == "page") {
            EndLine();
        } else if (std::find(std::begin(SkippedDestinations), std::end(SkippedDestinations),
                             word) != std::end(SkippedDestinations)) {
            state.destination = Destination::Skip;
        } else {
            // A word found nowhere, here included, is ignored.
            for (const auto& special : SpecialCharacters)
                if (word == special.word) Character(special.ch);
        }
    }

    std::string_view in_;
    size_t pos_ = 0;
    std::vector<GroupState> stack_;
    GroupState outside_;
    size_t excessDepth_ = 0;
    std::int64_t pendingSkip_ = 0;
    std::vector<ColorValue> colors_;
    ColorValue entry_ = 0;
    // Tells an entry given as black, whose bits are all zero, from an empty entry.
    bool entrySet_ = false;
    FunLine line_;
    NameDocument document_;
};

// When the splitter finds no line the document has none either, not one empty line.
NameDocument ReadPlainText(std::string_view bytes) {
    NameDocument document;
    std::vector<std::string> lines = platform::SplitLines(bytes);
    if (lines.empty()) return document;
    FunLine& line = document.lines.emplace_back();
    for (char ch : lines.front())
        line.push_back({ch, AutomaticColor});
    return document;
}

} // namespace

std::string WriteRtfName(const NameDocument& name) {
    // In order of first appearance, each colour once. Entry n here has index n + 1 in the file,
    // since the empty entry comes first.
    std::vector<ColorValue> table; // colour table entries after the automatic one
    for (const FunLine& line : name.lines)
        for (const ColoredChar& c : line)
            if (c.color != AutomaticColor &&
                std::find(table.begin(), table.end(), c.color) == table.end())
                table.push_back(c.color);

    std::string out = "{\\rtf1\\ansi\\ansicpg1252\\deff0"
                      "{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}}\r\n"
                      "{\\colortbl ;";
    for (ColorValue color : table) {
        out += "\\red" + std::to_string(color & 0xFF) + "\\green" +
               std::to_string((color >> 8) & 0xFF) + "\\blue" +
               std::to_string((color >> 16) & 0xFF) + ";";
    }
    out += "}\r\n\\viewkind4\\uc1\\pard\\f0\\fs18 ";
    for (const FunLine& line : name.lines) {
        // Begins empty, which differs from every colour, so the first character of each line
        // writes its own \cf; after that only a change does.
        std::optional<ColorValue> current;
        for (const ColoredChar& c : line) {
            if (c.color != current) {
                // The search cannot fail, because the pass above gathered every colour but the
                // automatic one.
                const auto index =
                    c.color == AutomaticColor
                        ? 0
                        : std::find(table.begin(), table.end(), c.color) - table.begin() + 1;
                out += "\\cf" + std::to_string(index) + " ";
                current = c.color;
            }
            AppendChar(out, c.ch);
        }
        // Written after every line, the last included, so empty lines also survive being read
        // back.
        out += "\\par\r\n";
    }
    out += "}\r\n";
    return out;
}

NameDocument ReadNameDocument(std::string_view bytes) {
    // For input shorter than the signature, substr gives just what is there, which compares
    // unequal.
    if (bytes.substr(0, RtfSignature.size()) != RtfSignature) return ReadPlainText(bytes);
    return RtfReader(bytes).Read();
}

} // namespace chromatag

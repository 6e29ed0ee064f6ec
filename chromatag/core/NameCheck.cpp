// SPDX-License-Identifier: GPL-3.0-or-later
#include "chromatag/core/NameCheck.h"

#include "game/Game.h"

namespace chromatag {

namespace {

// Measures a FunCode and predicts the name the game keeps, in two separate passes over the same
// bytes. CheckName counts and raises its warnings on the uncut text, then asks GameName for the
// kept form, which stops at the length limit. NameCheckText puts the figures into words. Both
// passes find codes with this test, so a marker at the very end, or before a byte that is no
// colour digit, counts as a letter.
bool IsCode(std::string_view text, size_t at, char marker = game::ColourMarker) {
    return at + 1 < text.size() && text[at] == marker && game::IsColourDigit(text[at + 1]);
}

// The game's own cleaning of a player name: leading blanks go, black codes go, a fourth blank in
// a row goes, the name ends where the next piece would not fit, and a name without letters is
// replaced.
std::string GameName(std::string_view funCode) {
    std::string kept;
    size_t blanks = 0;
    size_t letters = 0;
    for (size_t i = 0; i < funCode.size(); ++i) {
        if (IsCode(funCode, i)) {
            // Steps from the marker to its digit, which is why the marker is read back below as i
            // - 1.
            const char digit = funCode[++i];
            // Dropped before the room is checked, so a black code never ends the name.
            if (digit == '0') continue;
            // A code is kept whole: with one byte left the name ends here instead of keeping a
            // marker without its digit.
            if (kept.size() + 2 > game::NameLength) break;
            kept += funCode[i - 1];
            kept += digit;
            continue;
        }
        const char c = funCode[i];
        // Once a colour code is kept, a blank after it no longer counts as leading.
        if (c == ' ' && kept.empty()) continue;
        blanks = c == ' ' ? blanks + 1 : 0;
        if (blanks > 3) continue;
        if (kept.size() + 1 > game::NameLength) break;
        kept += c;
        ++letters;
    }
    return letters == 0 ? std::string(game::UnnamedPlayer) : kept;
}

} // namespace

NameCheck CheckName(std::string_view funCode) {
    NameCheck check;
    check.length = funCode.size();
    size_t blanks = 0;
    for (size_t i = 0; i < funCode.size(); ++i) {
        if (IsCode(funCode, i)) {
            check.black = check.black || funCode[i + 1] == '0';
            ++i;
            continue;
        }
        // The index is not moved past an escape code, so both of its bytes are counted as letters.
        check.escapeCodes = check.escapeCodes || IsCode(funCode, i, game::EscapeMarker);
        ++check.letters;
        blanks = funCode[i] == ' ' ? blanks + 1 : 0;
        check.manyBlanks = check.manyBlanks || blanks > 3;
    }
    check.tooLong = check.length > game::NameLength;
    check.gameName = GameName(funCode);
    return check;
}

std::string NameCheckText(const NameCheck& check) {
    std::string text = std::to_string(check.length) + " of " + std::to_string(game::NameLength) +
                       " bytes, " + std::to_string(check.letters) + " without colour codes";
    if (check.tooLong) text += "; the game cuts it";
    if (check.black) text += "; black does not show in the game";
    if (check.manyBlanks) text += "; the game keeps three blanks in a row";
    if (check.escapeCodes) text += "; the game shows the escape bytes raw, not as colours";
    return text;
}

} // namespace chromatag

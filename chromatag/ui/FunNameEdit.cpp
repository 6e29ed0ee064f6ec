// SPDX-License-Identifier: GPL-3.0-or-later
#include "chromatag/ui/FunNameEdit.h"

#include "chromatag/ui/Colours.h"
#include "platform/ui/Cp1252.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <algorithm>

namespace chromatag::ui {

namespace {

// Edits text in which characters have colours of their own, and converts between Qt's document and
// NameDocument. Name reads the document's runs into pairs of character and colour, and SetName
// inserts such pairs with their formats. AutomaticColor stands for a run without a foreground
// colour in both directions. Typing, composed input and pasting are measured against Room, which
// holds the text to MaxLength, while SetName inserts what it is given.
ColorValue ColourOf(const QTextCharFormat& format) {
    if (!format.hasProperty(QTextFormat::ForegroundBrush)) return AutomaticColor;
    return FromQColor(format.foreground().color());
}

// The format for AutomaticColor is empty. Merging it changes nothing, so code that must remove an
// older colour has to clear it first.
QTextCharFormat FormatOf(ColorValue colour) {
    QTextCharFormat format;
    if (colour != AutomaticColor) format.setForeground(ToQColor(colour));
    return format;
}

// A fragment is a run with one format, so its colour is looked up once and repeated for its
// characters: a red "ab" followed by an uncoloured "c" gives three entries.
FunLine LineOf(const QTextBlock& block) {
    FunLine line;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const ColorValue colour = ColourOf(fragment.charFormat());
        for (char ch : suite::ui::ToCp1252(fragment.text()))
            line.push_back({ch, colour});
    }
    return line;
}

// The object replacement character stands for an embedded object such as an image, which has no
// place in a name either.
bool IsLineBreak(QChar c) {
    return c == QChar::ParagraphSeparator || c == QChar::LineSeparator || c == u'\n' ||
           c == u'\r' || c == QChar::ObjectReplacementCharacter;
}

} // namespace

FunNameEdit::FunNameEdit(QWidget* parent) : QTextEdit(parent) {
    setLineWrapMode(QTextEdit::NoWrap);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTabChangesFocus(true);
    document()->setDocumentMargin(1);
}

NameDocument FunNameEdit::Name() const {
    NameDocument name;
    // An empty document still has one block, which would otherwise come out as a name with one
    // empty line.
    if (document()->isEmpty()) return name;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
        name.lines.push_back(LineOf(block));
    return name;
}

void FunNameEdit::SetName(const NameDocument& name) {
    clear();
    QTextCursor cursor(document());
    cursor.beginEditBlock();
    for (size_t i = 0; i < name.lines.size(); ++i) {
        // After clear() one block is left for the first line, so two lines need one insertBlock.
        if (i > 0) cursor.insertBlock();
        for (const ColoredChar& c : name.lines[i])
            cursor.insertText(suite::ui::FromCp1252(std::string_view(&c.ch, 1)), FormatOf(c.color));
    }
    cursor.endEditBlock();
    SetModified(true);
}

// The cursor selects one character for each entry, so the third covers positions 2 to 3. `line`
// must be no longer than the first line, or the colouring runs on into the next.
void FunNameEdit::ColourFirstLine(const FunLine& line) {
    QTextCursor cursor(document());
    cursor.beginEditBlock();
    for (const ColoredChar& c : line) {
        cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
        cursor.mergeCharFormat(FormatOf(c.color));
        cursor.clearSelection();
    }
    cursor.endEditBlock();
}

void FunNameEdit::CollapseToSelectionStart() {
    QTextCursor caret = textCursor();
    caret.setPosition(caret.selectionStart());
    setTextCursor(caret);
}

bool FunNameEdit::Modified() const {
    return document()->isModified();
}

void FunNameEdit::SetModified(bool modified) {
    document()->setModified(modified);
}

int FunNameEdit::Length() const {
    return static_cast<int>(toPlainText().size());
}

// Selected characters count as free because the input will replace them: of 10 characters with 3
// selected, 7 are counted. The result is negative when the text is already too long.
int FunNameEdit::Room() const {
    const QTextCursor cursor = textCursor();
    return MaxLength - (Length() - (cursor.selectionEnd() - cursor.selectionStart()));
}

void FunNameEdit::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept(); // one line only
        emit EnterPressed();
        return;
    }
    const QString typed = event->text();
    // Keys that give no printable text, such as Backspace and the arrows, pass through even when
    // the name is full.
    if (!typed.isEmpty() && typed.front().isPrint() && Room() < typed.size()) {
        event->accept();
        return;
    }
    QTextEdit::keyPressEvent(event);
}

void FunNameEdit::inputMethodEvent(QInputMethodEvent* event) {
    // What an input method composes (dead keys, compose, other scripts) counts as typed.
    const qsizetype room = std::max(0, Room() + event->replacementLength());
    if (event->commitString().size() <= room) {
        QTextEdit::inputMethodEvent(event);
        return;
    }
    QInputMethodEvent cut(event->preeditString(), event->attributes());
    cut.setCommitString(event->commitString().left(room), event->replacementStart(),
                        event->replacementLength());
    QTextEdit::inputMethodEvent(&cut);
    // The base class has handled just the shortened copy, so the original is accepted here.
    event->accept();
}

bool FunNameEdit::canInsertFromMimeData(const QMimeData* source) const {
    return source->hasText() || source->hasHtml();
}

void FunNameEdit::insertFromMimeData(const QMimeData* source) {
    // Pasted rich text keeps its colours; plain text takes the colour at the caret.
    QTextDocument pasted;
    QTextCursor(&pasted).insertFragment(source->hasHtml()
                                            ? QTextDocumentFragment::fromHtml(source->html())
                                            : QTextDocumentFragment::fromPlainText(source->text()));
    const bool plain = !source->hasHtml();
    int room = Room();
    QTextCursor cursor = textCursor();
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    const QTextCharFormat atCaret = cursor.charFormat();
    for (QTextBlock block = pasted.begin(); block.isValid() && room > 0; block = block.next()) {
        for (auto it = block.begin(); !it.atEnd() && room > 0; ++it) {
            const QTextFragment fragment = it.fragment();
            QString text;
            // Dropping breaks joins the pasted lines: "ab" and "cd" on two lines with room for 3
            // give "abc", the second block getting the 1 place left.
            for (QChar c : fragment.text())
                if (!IsLineBreak(c) && text.size() < room) text += c;
            QTextCharFormat format = atCaret;
            if (!plain) {
                // Without this, a pasted run that has no colour would keep the caret's.
                format.clearForeground();
                format.merge(FormatOf(ColourOf(fragment.charFormat())));
            }
            cursor.insertText(text, format);
            room -= static_cast<int>(text.size());
        }
    }
    cursor.endEditBlock();
    setTextCursor(cursor);
}

} // namespace chromatag::ui

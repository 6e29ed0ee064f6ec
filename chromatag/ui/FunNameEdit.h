// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The name editor: one line of rich text in which every character carries its own colour. Typing
// and pasting stop at 30 characters, Enter starts no new line; a loaded name is taken whole.

#include "chromatag/core/FunName.h"

#include <QTextEdit>

namespace chromatag::ui {

class FunNameEdit : public QTextEdit {
    Q_OBJECT
public:
    static constexpr int MaxLength = 30;

    explicit FunNameEdit(QWidget* parent = nullptr);

    // The whole content, line by line; an empty editor holds no line at all. Characters without
    // a colour of their own have the automatic colour.
    NameDocument Name() const;
    // Replaces the whole content; the name counts as changed.
    void SetName(const NameDocument& name);

    // Gives each character of line 1 its colour from `line` (which has as many characters).
    void ColourFirstLine(const FunLine& line);
    // Leaves the caret where the selection began, with nothing selected: the conversion and the
    // random colours go through the name one character at a time and end so.
    void CollapseToSelectionStart();

    bool Modified() const;
    void SetModified(bool modified);

signals:
    void EnterPressed(); // starts no new line

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;
    bool canInsertFromMimeData(const QMimeData* source) const override;

private:
    int Length() const;
    int Room() const; // characters that may still be typed or pasted
};

} // namespace chromatag::ui

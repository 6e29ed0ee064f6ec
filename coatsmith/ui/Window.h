// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the wizard's four windows share: a fixed client area in twips, the legacy font, controls
// placed in twips, and Enter pressing the button that has the focus, else the default button
// where the window has one. Escape does only what a window asks for; the close box closes the
// window, and with the last one the program ends.

#include "platform/ui/LegacyLayout.h"

#include <QDialog>
#include <QString>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

class QLabel;

namespace coatsmith::ui {

// The forms place their controls in twips.
using suite::ui::Place;

// A folder of a folder list as the core takes it: native separators, the file system's bytes.
std::string FolderBytes(const QString& folder);

// A label as the forms draw one: its text as it stands, wrapped, from the top left.
QLabel* NewLabel(const QString& text, QWidget* parent);

// Gives each control the name it has on its form.
void NameControls(std::initializer_list<std::pair<const char*, QWidget*>> controls);

class Window : public QDialog {
    Q_OBJECT
public:
    Window(const QString& caption, int widthTwips, int heightTwips);

protected:
    // A box with the exclamation icon and one OK button.
    void Tell(std::string_view caption, std::string_view text);
    virtual void Escape() {}

    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace coatsmith::ui

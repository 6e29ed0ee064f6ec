// SPDX-License-Identifier: GPL-3.0-or-later
#include "coatsmith/ui/Window.h"

#include "platform/ui/Dialogs.h"
#include "platform/ui/LegacyLayout.h"
#include "platform/ui/PathText.h"

#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace coatsmith::ui {

using suite::ui::Px;

std::string FolderBytes(const QString& folder) {
    return suite::ui::PathBytes(QDir::toNativeSeparators(folder));
}

QLabel* NewLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    // Qt labels guess their format by default, and text that looked like HTML would be drawn as
    // rich text with its tags gone.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

void NameControls(std::initializer_list<std::pair<const char*, QWidget*>> controls) {
    for (const auto& [name, control] : controls)
        control->setObjectName(QString::fromLatin1(name));
}

Window::Window(const QString& caption, int widthTwips, int heightTwips) {
    // Closing deletes the window, so each one must be created with new, and no pointer to it may
    // be used after it has closed.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(caption);
    setFont(suite::ui::LegacyFont());
    setFixedSize(Px(widthTwips), Px(heightTwips));
}

void Window::Tell(std::string_view caption, std::string_view text) {
    suite::ui::MessageBox::show(this, QMessageBox::Warning, suite::ui::PathText(caption),
                                suite::ui::PathText(text));
}

void Window::keyPressEvent(QKeyEvent* event) {
    // Taken before QDialog sees the key, since its own handling would reject the dialog and so
    // hide it. With the base Escape(), which is empty, the key does nothing.
    if (event->key() == Qt::Key_Escape) {
        Escape();
        event->accept();
        return;
    }
    // A button that is no default button still takes Enter while it has the focus.
    auto* focused = qobject_cast<QPushButton*>(focusWidget());
    // Key_Enter is the one on the keypad. With the focus elsewhere, or nowhere, focused is null
    // and QDialog below presses the default button, if there is one.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && focused) {
        focused->click();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace coatsmith::ui

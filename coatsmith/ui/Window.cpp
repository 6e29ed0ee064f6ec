#include "coatsmith/ui/Window.h"

#include "platform/ui/Dialogs.h"
#include "platform/ui/LegacyLayout.h"
#include "platform/ui/PathText.h"

#include <QDir>
#include <QKeyEvent>

namespace coatsmith::ui {

using suite::ui::Px;

std::string FolderBytes(const QString& folder) {
    return suite::ui::PathBytes(QDir::toNativeSeparators(folder));
}

Window::Window(const QString& caption, int widthTwips, int heightTwips) {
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
    if (event->key() == Qt::Key_Escape) {
        Escape();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace coatsmith::ui

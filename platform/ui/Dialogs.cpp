#include "platform/ui/Dialogs.h"

#include <QFileDialog>

namespace suite::ui {

namespace {

// Window tests run with SUITE_UNATTENDED set: a box or dialog that a test did not answer would
// wait for a click that never comes, so it ends the test at once and says which one it was.
void RefuseUnattended(const QString& what) {
    if (qEnvironmentVariableIsSet("SUITE_UNATTENDED")) qFatal("unanswered %s", qPrintable(what));
}

} // namespace

std::deque<QMessageBox::StandardButton>& MessageBox::answers() {
    static std::deque<QMessageBox::StandardButton> queued;
    return queued;
}

std::vector<MessageBox::Shown>& MessageBox::shown() {
    static std::vector<Shown> boxes;
    return boxes;
}

QMessageBox::StandardButton MessageBox::show(QWidget* parent, QMessageBox::Icon icon,
                                             const QString& caption, const QString& text,
                                             QMessageBox::StandardButtons buttons,
                                             QMessageBox::StandardButton defaultButton,
                                             const QString& detail) {
    shown().push_back({icon, caption, text, buttons, defaultButton, detail});
    if (!answers().empty()) {
        QMessageBox::StandardButton answer = answers().front();
        answers().pop_front();
        return answer;
    }
    RefuseUnattended(QStringLiteral("message box \"%1\": %2").arg(caption, text));
    QMessageBox box(icon, caption, text, buttons, parent);
    if (defaultButton != QMessageBox::NoButton) box.setDefaultButton(defaultButton);
    if (!detail.isEmpty()) box.setInformativeText(detail);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

void MessageBox::setNextAnswer(QMessageBox::StandardButton answer) {
    answers().push_back(answer);
}
const std::vector<MessageBox::Shown>& MessageBox::history() {
    return shown();
}
void MessageBox::clearHistory() {
    shown().clear();
}

namespace {

std::deque<QString>& queuedFileNames() {
    static std::deque<QString> queued;
    return queued;
}

std::vector<FileDialog::Request>& requests() {
    static std::vector<FileDialog::Request> made;
    return made;
}

} // namespace

QString FileDialog::answer(Request request, QString (*real)(QWidget*, const Request&),
                           QWidget* parent) {
    requests().push_back(request);
    if (!queuedFileNames().empty()) {
        QString path = queuedFileNames().front();
        queuedFileNames().pop_front();
        return path;
    }
    RefuseUnattended(QStringLiteral("file dialog \"%1\"").arg(request.caption));
    return real(parent, request);
}

QString FileDialog::getOpenFileName(QWidget* parent, const QString& caption, const QString& folder,
                                    const QString& filter) {
    return answer(
        {Kind::Open, caption, folder, filter},
        [](QWidget* p, const Request& r) {
            return QFileDialog::getOpenFileName(p, r.caption, r.folder, r.filter);
        },
        parent);
}

QString FileDialog::getSaveFileName(QWidget* parent, const QString& caption, const QString& folder,
                                    const QString& filter) {
    return answer(
        {Kind::Save, caption, folder, filter},
        [](QWidget* p, const Request& r) {
            return QFileDialog::getSaveFileName(p, r.caption, r.folder, r.filter);
        },
        parent);
}

QString FileDialog::getExistingDirectory(QWidget* parent, const QString& caption,
                                         const QString& folder) {
    return answer(
        {Kind::Folder, caption, folder, {}},
        [](QWidget* p, const Request& r) {
            return QFileDialog::getExistingDirectory(p, r.caption, r.folder);
        },
        parent);
}

void FileDialog::setNextFileName(const QString& path) {
    queuedFileNames().push_back(path);
}
const std::vector<FileDialog::Request>& FileDialog::history() {
    return requests();
}
void FileDialog::clearHistory() {
    requests().clear();
}

} // namespace suite::ui

#pragma once
// The one door through which the windows open message boxes and common file dialogs. A test
// queues the answer before it clicks; the box or dialog is then not shown, but what it would
// have shown is recorded so the test can check captions, texts and icons.

#include <QMessageBox>
#include <QString>
#include <deque>
#include <optional>
#include <vector>

class QWidget;

namespace suite::ui {

class MessageBox {
public:
    struct Shown {
        QMessageBox::Icon icon;
        QString caption;
        QString text;
        QMessageBox::StandardButtons buttons;
        QMessageBox::StandardButton defaultButton;
        QString detail;
    };

    // `detail`, when given, is shown below the text in the box's smaller print.
    static QMessageBox::StandardButton
    show(QWidget* parent, QMessageBox::Icon icon, const QString& caption, const QString& text,
         QMessageBox::StandardButtons buttons = QMessageBox::Ok,
         QMessageBox::StandardButton defaultButton = QMessageBox::NoButton,
         const QString& detail = {});

    // Test side.
    static void setNextAnswer(QMessageBox::StandardButton answer);
    static const std::vector<Shown>& history();
    static void clearHistory();

private:
    static std::deque<QMessageBox::StandardButton>& answers();
    static std::vector<Shown>& shown();
};

class FileDialog {
public:
    enum class Kind { Open, Save, Folder };
    struct Request {
        Kind kind;
        QString caption;
        QString folder; // initial folder or preset file path
        QString filter;
    };

    // An empty text means the user cancelled.
    static QString getOpenFileName(QWidget* parent, const QString& caption, const QString& folder,
                                   const QString& filter = {});
    static QString getSaveFileName(QWidget* parent, const QString& caption, const QString& folder,
                                   const QString& filter = {});
    static QString getExistingDirectory(QWidget* parent, const QString& caption,
                                        const QString& folder);

    // Test side: the next dialog returns `path` (an empty text answers Cancel).
    static void setNextFileName(const QString& path);
    static const std::vector<Request>& history();
    static void clearHistory();

private:
    static QString answer(Request request, QString (*real)(QWidget*, const Request&),
                          QWidget* parent);
};

} // namespace suite::ui

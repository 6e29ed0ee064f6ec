// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one door through which the windows open message boxes and the common file, colour and font
// dialogs. A test queues the answer before it clicks; the box or dialog is then not shown, but
// what it would have shown is recorded so the test can check captions, texts and icons.

#include <QColor>
#include <QFont>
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

    // While the system ends the program (log-out, SIGTERM, Ctrl+C) nobody is there to click, and
    // a box left open would hold the log-out: the boxes open then are closed, and from then on
    // every box is written to standard error instead and answers its default button (NoButton
    // when it has none). OrderlyShutdown turns this on.
    static void setSystemEnding(bool ending);
    static bool systemEnding();

    // Test side.
    static void setNextAnswer(QMessageBox::StandardButton answer);
    // Forgets the answers queued and not used.
    static void clearAnswers();
    static const std::vector<Shown>& history();
    static void clearHistory();

private:
    static std::deque<QMessageBox::StandardButton>& answers();
    static std::vector<Shown>& shown();
    static bool systemEnding_;
};

class FileDialog {
public:
    enum class Kind { Open, Save, Folder };
    struct Request {
        Kind kind;
        QString caption;
        QString folder; // initial folder or preset file path
        QString filter;
        QString defaultSuffix; // added to a typed name without one (save dialogs)
    };

    // An empty text means the user cancelled.
    static QString getOpenFileName(QWidget* parent, const QString& caption, const QString& folder,
                                   const QString& filter = {});
    static QString getSaveFileName(QWidget* parent, const QString& caption, const QString& folder,
                                   const QString& filter = {}, const QString& defaultSuffix = {});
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

class ColorDialog {
public:
    // The chosen colour, or nothing when the user cancelled.
    static std::optional<QColor> getColor(QWidget* parent, const QColor& initial);

    // Test side: the next dialog answers `color` (nothing answers Cancel).
    static void setNextColor(std::optional<QColor> color);
    // The colour each dialog opened on.
    static const std::vector<QColor>& history();
    static void clearHistory();
};

// A font as the Windows font dialog chooses it: the font and its colour.
struct FontChoice {
    QFont font;
    QColor color;
};

class FontDialog {
public:
    // The chosen font and colour, or nothing when the user cancelled.
    static std::optional<FontChoice> getFont(QWidget* parent, const FontChoice& initial);

    // Test side: the next dialog answers `choice` (nothing answers Cancel).
    static void setNextFont(std::optional<FontChoice> choice);
    // The font each dialog opened on.
    static const std::vector<FontChoice>& history();
    static void clearHistory();
};

} // namespace suite::ui

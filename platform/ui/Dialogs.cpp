// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/Dialogs.h"

#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontDialog>
#include <QLabel>
#include <QVBoxLayout>
#include <cstdio>

namespace suite::ui {

namespace {

// The boxes open now, so that the system's end can close them.
std::vector<QMessageBox*>& openBoxes() {
    // The boxes live on the stack of MessageBox::show, so an address is valid here only while that
    // call is in exec(). Several can be present at once, since one box's event loop may open
    // another.
    static std::vector<QMessageBox*> boxes;
    return boxes;
}

void TellOnStandardError(const QString& caption, const QString& text, const QString& detail) {
    QString line = caption + QStringLiteral(": ") + text;
    if (!detail.isEmpty()) line += QStringLiteral(" (") + detail + QStringLiteral(")");
    std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
    std::fflush(stderr);
}

// Window tests run with SUITE_UNATTENDED set: a box or dialog that a test did not answer would
// wait for a click that never comes, so it ends the test at once and says which one it was.
void RefuseUnattended(const QString& what) {
    if (qEnvironmentVariableIsSet("SUITE_UNATTENDED")) qFatal("unanswered %s", qPrintable(what));
}

} // namespace

// Lasts as long as the process: an answer that no box used waits for the next one, even in a later
// test, until clearAnswers drops it.
std::deque<QMessageBox::StandardButton>& MessageBox::answers() {
    static std::deque<QMessageBox::StandardButton> queued;
    return queued;
}

std::vector<MessageBox::Shown>& MessageBox::shown() {
    static std::vector<Shown> boxes;
    return boxes;
}

// Answers in a fixed order of preference: the default button while the system is ending, then the
// oldest queued answer, then a real box. Queued answers are not used up while the system is
// ending.
QMessageBox::StandardButton MessageBox::show(QWidget* parent, QMessageBox::Icon icon,
                                             const QString& caption, const QString& text,
                                             QMessageBox::StandardButtons buttons,
                                             QMessageBox::StandardButton defaultButton,
                                             const QString& detail) {
    // Recorded ahead of every return, so the history also holds boxes that were answered from the
    // queue or written to standard error.
    shown().push_back({icon, caption, text, buttons, defaultButton, detail});
    if (systemEnding_) {
        TellOnStandardError(caption, text, detail);
        return defaultButton;
    }
    if (!answers().empty()) {
        QMessageBox::StandardButton answer = answers().front();
        answers().pop_front();
        return answer;
    }
    // Comes after the look at the queue, so an unattended test may still meet any box it has
    // queued an answer for.
    RefuseUnattended(QStringLiteral("message box \"%1\": %2").arg(caption, text));
    QMessageBox box(icon, caption, text, buttons, parent);
    // The texts hold file names and the system's words, never markup: a name like "<b>x.cfg"
    // must read as it is.
    box.setTextFormat(Qt::PlainText);
    if (defaultButton != QMessageBox::NoButton) box.setDefaultButton(defaultButton);
    if (!detail.isEmpty()) {
        box.setInformativeText(detail);
        // The detail has a label of its own, which exists only once setInformativeText has run and
        // is found here by its content. If the main text is the same, its label matches too, but
        // that one is plain already.
        for (QLabel* label : box.findChildren<QLabel*>())
            if (label->text() == detail) label->setTextFormat(Qt::PlainText);
    }
    // exec() runs an event loop, and setSystemEnding can be called from inside it; the box must be
    // listed by then to be closed.
    openBoxes().push_back(&box);
    const int answer = box.exec();
    // Must happen before the box goes out of scope, or the list would keep a dangling address. It
    // is removed by value, so other boxes in the list are left alone.
    std::erase(openBoxes(), &box);
    // The flag was false when tested above, so it was set while exec() ran. The NoButton passed to
    // done() is replaced by the default button, the same answer that later boxes get.
    if (systemEnding_) { // closed by the system's end, unread
        TellOnStandardError(caption, text, detail);
        return defaultButton;
    }
    return static_cast<QMessageBox::StandardButton>(answer);
}

bool MessageBox::systemEnding_ = false;

// The flag is set before the boxes are closed, so each show() finds it when its exec() returns.
// done() only asks the box's event loop to end; show() takes the box off the list after control
// has gone back there, so the list does not change under this loop. Passing false just clears the
// flag.
void MessageBox::setSystemEnding(bool ending) {
    systemEnding_ = ending;
    if (ending)
        for (QMessageBox* box : openBoxes())
            box->done(QMessageBox::NoButton);
}
bool MessageBox::systemEnding() {
    return systemEnding_;
}

// Answers are used in the order they were queued: for a click that opens two boxes, queue the
// first box's answer first.
void MessageBox::setNextAnswer(QMessageBox::StandardButton answer) {
    answers().push_back(answer);
}
const std::vector<MessageBox::Shown>& MessageBox::history() {
    return shown();
}
void MessageBox::clearAnswers() {
    answers().clear();
}
void MessageBox::clearHistory() {
    shown().clear();
}

namespace {

// Open, save and folder dialogs share this queue, so a path goes to whichever of them comes next.
std::deque<QString>& queuedFileNames() {
    static std::deque<QString> queued;
    return queued;
}

std::vector<FileDialog::Request>& requests() {
    static std::vector<FileDialog::Request> made;
    return made;
}

} // namespace

// The common path of the three getters: record the request, take a queued path, or else call
// `real`. As `real` is a plain function pointer, the lambdas given for it cannot capture, and
// everything they need must travel in the request.
QString FileDialog::answer(Request request, QString (*real)(QWidget*, const Request&),
                           QWidget* parent) {
    requests().push_back(request);
    // Tests the queue and not the path, because an empty path is a valid entry that means Cancel.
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
        {Kind::Open, caption, folder, filter, {}},
        [](QWidget* p, const Request& r) {
            return QFileDialog::getOpenFileName(p, r.caption, r.folder, r.filter);
        },
        parent);
}

QString FileDialog::getSaveFileName(QWidget* parent, const QString& caption, const QString& folder,
                                    const QString& filter, const QString& defaultSuffix) {
    return answer(
        {Kind::Save, caption, folder, filter, defaultSuffix},
        [](QWidget* p, const Request& r) {
            // The static QFileDialog::getSaveFileName takes no default suffix, so the dialog is
            // built here. With the suffix "cfg", a typed "server" comes back as "server.cfg".
            QFileDialog dialog(p, r.caption, r.folder, r.filter);
            dialog.setAcceptMode(QFileDialog::AcceptSave);
            dialog.setDefaultSuffix(r.defaultSuffix);
            if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
                return QString();
            return dialog.selectedFiles().front();
        },
        parent);
}

QString FileDialog::getExistingDirectory(QWidget* parent, const QString& caption,
                                         const QString& folder) {
    return answer(
        {Kind::Folder, caption, folder, {}, {}},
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

namespace {

// One queue of answers and one record of what was asked, per kind of dialog.
template <class Answer, class Asked> struct Queued {
    // An entry without a value is a queued Cancel, which differs from an empty queue, where the
    // user is asked.
    std::deque<std::optional<Answer>> answers;
    std::vector<Asked> asked;

    // The queued answer, or what `real` gets from the user.
    template <class Real>
    std::optional<Answer> answer(const Asked& initial, const QString& what, Real real) {
        asked.push_back(initial);
        if (!answers.empty()) {
            std::optional<Answer> next = answers.front();
            answers.pop_front();
            return next;
        }
        // `real` is called only past this point, so a queued answer means that no dialog is built
        // at all.
        RefuseUnattended(what);
        return real();
    }
};

Queued<QColor, QColor>& colors() {
    static Queued<QColor, QColor> queued;
    return queued;
}

Queued<FontChoice, FontChoice>& fonts() {
    static Queued<FontChoice, FontChoice> queued;
    return queued;
}

// The sixteen colours the Windows font dialog offers, with their names there.
constexpr struct {
    const char* name;
    // Written without alpha: QColor's constructor from a QRgb ignores that part and makes the
    // colour opaque.
    QRgb rgb;
} FontColors[] = {
    {"Black", 0x000000},  {"Maroon", 0x800000},  {"Green", 0x008000}, {"Olive", 0x808000},
    {"Navy", 0x000080},   {"Purple", 0x800080},  {"Teal", 0x008080},  {"Gray", 0x808080},
    {"Silver", 0xC0C0C0}, {"Red", 0xFF0000},     {"Lime", 0x00FF00},  {"Yellow", 0xFFFF00},
    {"Blue", 0x0000FF},   {"Fuchsia", 0xFF00FF}, {"Aqua", 0x00FFFF},  {"White", 0xFFFFFF},
};

// Qt's font dialog has no colour; the Windows one has, so it is added below the font.
std::optional<FontChoice> ChooseFont(QWidget* parent, const FontChoice& initial) {
    // Parent of every widget created below, so they are destroyed with it on both ways out.
    QDialog dialog(parent);
    dialog.setWindowTitle(QStringLiteral("Font"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* font = new QFontDialog(initial.font, &dialog);
    // A QFontDialog is a window by default; this flag makes it an ordinary child that can sit in
    // the layout.
    font->setWindowFlags(Qt::Widget);
    // The buttons added below serve the whole dialog, so the font part must not show its own. A
    // native dialog could not be embedded.
    font->setOptions(QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog);
    layout->addWidget(font);
    auto* colorLabel = new QLabel(QStringLiteral("&Color:"), &dialog);
    auto* color = new QComboBox(&dialog);
    colorLabel->setBuddy(color);
    for (const auto& entry : FontColors) {
        QPixmap swatch(16, 12);
        swatch.fill(QColor(entry.rgb));
        color->addItem(QIcon(swatch), QString::fromLatin1(entry.name), QColor(entry.rgb));
    }
    // Compares whole colours, alpha included: a half-transparent black is not "Black" and gets the
    // extra entry.
    int current = color->findData(initial.color);
    if (current < 0) {
        // A colour of its own (a system colour, say) stays selectable as it was.
        color->addItem(QStringLiteral("Custom"), initial.color);
        current = color->count() - 1;
    }
    color->setCurrentIndex(current);
    layout->addWidget(colorLabel);
    layout->addWidget(color);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    // currentFont() is the font highlighted now. selectedFont() would not do, as it is set only
    // when the font dialog itself is accepted, and here only the outer one is.
    return FontChoice{font->currentFont(), color->currentData().value<QColor>()};
}

} // namespace

std::optional<QColor> ColorDialog::getColor(QWidget* parent, const QColor& initial) {
    return colors().answer(initial, QStringLiteral("colour dialog"),
                           [&]() -> std::optional<QColor> {
                               const QColor chosen = QColorDialog::getColor(initial, parent);
                               // Qt reports Cancel as an invalid colour; it is turned into
                               // nullopt, so callers have a single test for it.
                               if (!chosen.isValid()) return std::nullopt;
                               return chosen;
                           });
}

void ColorDialog::setNextColor(std::optional<QColor> color) {
    colors().answers.push_back(color);
}
const std::vector<QColor>& ColorDialog::history() {
    return colors().asked;
}
void ColorDialog::clearHistory() {
    colors().asked.clear();
}

std::optional<FontChoice> FontDialog::getFont(QWidget* parent, const FontChoice& initial) {
    return fonts().answer(initial, QStringLiteral("font dialog"),
                          [&] { return ChooseFont(parent, initial); });
}

void FontDialog::setNextFont(std::optional<FontChoice> choice) {
    fonts().answers.push_back(choice);
}
const std::vector<FontChoice>& FontDialog::history() {
    return fonts().asked;
}
void FontDialog::clearHistory() {
    fonts().asked.clear();
}

} // namespace suite::ui

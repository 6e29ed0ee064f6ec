// SPDX-License-Identifier: GPL-3.0-or-later
#include "chromatag/ui/FMAbout.h"

#include "chromatag/core/FMAbout.h"
#include "chromatag/ui/Colours.h"
#include "chromatag/ui/Controls.h"
#include "platform/ui/Cp1252.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/LegacyLayout.h"
#include "platform/ui/PathText.h"
#include "platform/ui/Pressable.h"

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>
#include <algorithm>

namespace chromatag::ui {

namespace {

// Shows credits that scroll upwards in a fixed box. The constructor builds the view and both
// timers, then FormShow starts the scrolling and loads the text. Timer1 lifts the view one pixel
// per tick until PassEnd is reached; Timer2 then holds it for 3.5 seconds, puts it back and starts
// the next pass. A click or the Space key toggles Timer1, and done stops both timers and calls
// CloseCredits for the file that OpenCredits was given.
constexpr int ScrollInterval = 10;  // ms
constexpr int PauseInterval = 3500; // ms

// What the box shows when the credits cannot be written or read.
QString Fallback() {
    return QString(13, u'\n') + QStringLiteral("!! Error !!\nPlease contact\n\n") +
           QString::fromLatin1(MailAddress) + QStringLiteral("\n\nand tell about the bug!");
}

QByteArray Credits() {
    QFile resource(QStringLiteral(":/chromatag/AboutBox.rtf"));
    resource.open(QIODevice::ReadOnly);
    return resource.readAll();
}

void ShowCredits(QTextEdit* view, const NameDocument& credits) {
    view->clear();
    QTextCursor cursor(view->document());
    for (size_t i = 0; i < credits.lines.size(); ++i) {
        // An empty document already has one block, so a break goes only between lines: three lines
        // need two.
        if (i > 0) cursor.insertBlock();
        for (const ColoredChar& c : credits.lines[i]) {
            QTextCharFormat format;
            // Automatic characters get no colour of their own and so take the view's text colour,
            // which the constructor's palette makes black.
            if (c.color != AutomaticColor) format.setForeground(ToQColor(c.color));
            cursor.insertText(suite::ui::FromCp1252(std::string_view(&c.ch, 1)), format);
        }
    }
}

// Formats the blocks present at the time of the call, so it has to follow each filling of the
// view.
void Centre(QTextEdit* view) {
    QTextCursor all(view->document());
    all.select(QTextCursor::Document);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    all.mergeBlockFormat(centred);
}

} // namespace

TAboutForm::TAboutForm(Program& program, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint),
      program_(program) {
    setObjectName(QStringLiteral("AboutForm"));
    setWindowTitle(QStringLiteral("About - Chromatag"));
    setFont(suite::ui::LegacyFont());
    QPalette black = palette();
    black.setColor(QPalette::WindowText, Qt::black);
    black.setColor(QPalette::Text, Qt::black);
    setPalette(black);
    setFixedSize(368, 218);

    Label1 = new QLabel(QStringLiteral("About Chromatag"), this);
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setGeometry(120, 8, 137, 13);

    ScrollBox1 = new QWidget(this);
    ScrollBox1->setGeometry(9, 25, 351, 151);
    RichEdit1 = new QTextEdit(ScrollBox1);
    RichEdit1->setReadOnly(true);
    RichEdit1->setFrameStyle(QFrame::NoFrame);
    RichEdit1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    RichEdit1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    RichEdit1->viewport()->setCursor(Qt::ArrowCursor);
    QPalette face = RichEdit1->palette();
    face.setColor(QPalette::Base, ToQColor(ButtonFace));
    RichEdit1->setPalette(face);
    RichEdit1->setGeometry(8, FirstTop, 337, 890);
    // Put in before loading, so that FormShow can simply return on failure and leave this text
    // scrolling.
    RichEdit1->setPlainText(Fallback());
    Centre(RichEdit1);
    // A text edit receives its mouse events on the viewport, so a filter on RichEdit1 itself would
    // miss the presses.
    RichEdit1->viewport()->installEventFilter(this);
    RichEdit1->setFocusPolicy(Qt::NoFocus); // the credits scroll as a whole
    ScrollBox1->installEventFilter(this);
    suite::ui::MakePressable(ScrollBox1, QAccessible::Animation, [this] { ScrollBox1Click(); });
    ScrollBox1->setAccessibleName(QStringLiteral("Credits"));
    ScrollBox1->setAccessibleDescription(QStringLiteral("Space pauses or resumes the scrolling"));

    Button1 = new QPushButton(QStringLiteral("Close"), this);
    Button1->setGeometry(152, 184, 75, 25);
    connect(Button1, &QPushButton::clicked, this, &TAboutForm::Label2Click);
    setTabOrder(Button1, ScrollBox1);
    Button1->setFocus();

    Timer1 = new QTimer(this);
    Timer1->setInterval(ScrollInterval);
    connect(Timer1, &QTimer::timeout, this, &TAboutForm::Timer1Timer);
    Timer2 = new QTimer(this);
    Timer2->setInterval(PauseInterval);
    connect(Timer2, &QTimer::timeout, this, &TAboutForm::Timer2Timer);

    // Comes last because it uses the timers and the text view made above.
    FormShow();
}

void TAboutForm::FormShow() {
    Timer1->start();
    Timer2->stop();
    platform::Result<NameDocument> credits =
        OpenCredits(program_.files.aboutBoxFile, Credits().toStdString());
    if (!credits) {
        suite::ui::MessageBox::show(this, QMessageBox::Critical, Caption,
                                    suite::ui::PathText(credits.error()));
        return;
    }
    ShowCredits(RichEdit1, *credits);
    Centre(RichEdit1);
}

int TAboutForm::PassEnd() const {
    const QTextDocument* credits = RichEdit1->document();
    QTextBlock last = credits->lastBlock();
    // Blank lines at the end are passed over, so the pause begins when the last line with text
    // arrives at the top and not after an empty stretch.
    while (last.isValid() && last.text().trimmed().isEmpty())
        last = last.previous();
    if (!last.isValid()) return LowestTop;
    const int lastTop = RichEdit1->viewport()->y() +
                        static_cast<int>(credits->documentLayout()->blockBoundingRect(last).top());
    return std::max(LowestTop, -lastTop);
}

void TAboutForm::Timer1Timer() {
    RichEdit1->move(RichEdit1->x(), RichEdit1->y() - 1);
    if (RichEdit1->y() <= PassEnd()) {
        Timer1->stop();
        Timer2->start();
    }
}

void TAboutForm::Timer2Timer() {
    ScrollBack();
    Timer1->start();
    // Timer2 would fire again by itself, so it is stopped after one pause.
    Timer2->stop();
}

void TAboutForm::ScrollBox1Click() {
    // Stopping leaves the view where it is, so the next click resumes from there. During the end
    // pause a click starts Timer1, whose next tick finds the pass over and begins the pause anew.
    if (Timer1->isActive())
        Timer1->stop();
    else
        Timer1->start();
}

void TAboutForm::ScrollBack() {
    RichEdit1->move(RichEdit1->x(), TopEdge);
}

void TAboutForm::Label2Click() {
    close();
}

// Closing the dialog, by the button or the window frame, arrives here through QDialog's reject,
// which makes it the one place for ending the scrolling.
void TAboutForm::done(int result) {
    ScrollBack();
    Timer1->stop();
    Timer2->stop();
    CloseCredits(program_.files.aboutBoxFile);
    QDialog::done(result);
}

bool TAboutForm::eventFilter(QObject* watched, QEvent* event) {
    const bool press =
        watched == RichEdit1->viewport() && event->type() == QEvent::MouseButtonPress;
    // The type is tested first, as only a mouse event may be cast to QMouseEvent.
    const bool click = watched == ScrollBox1 && event->type() == QEvent::MouseButtonRelease &&
                       static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
    if (press || click) ScrollBox1Click();
    // The frame is painted on the dialog, outside ScrollBox1, so the dialog itself must be redrawn
    // when the focus comes or goes.
    if (watched == ScrollBox1 &&
        (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        update(); // its focus frame
    return QDialog::eventFilter(watched, event);
}

void TAboutForm::paintEvent(QPaintEvent* event) {
    QDialog::paintEvent(event);
    QPainter painter(this);
    PaintFocusFrame(painter, ScrollBox1);
}

} // namespace chromatag::ui

// SPDX-License-Identifier: GPL-3.0-or-later
// The about box: its credits file, the scrolling driven through its timers' handlers, the click
// that pauses and resumes, and the file gone when the box closes.

#include "chromatag/tests/ui/TestProgram.h"
#include "chromatag/ui/FMAbout.h"
#include "platform/testsupport/Screenshot.h"

#include <QAbstractTextDocumentLayout>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QTimer>
#include <memory>

using namespace chromatag::ui;
using chromatag::testing::TestProgram;
using suite::ui::MessageBox;
namespace fs = std::filesystem;

// Drives the about box without waiting for real time. Each test calls open(), which builds the
// form on a fresh TestProgram and stretches both timers to a day, so they still report active or
// stopped but do not fire during a test. The tests then call the handlers themselves: Timer1's
// moves the credits up one step until the pass ends, and Timer2's ends the pause and starts the
// next pass. textInView() checks at each step that the box is not blank.
class AboutFormTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void theCreditsScrollPauseAndStartAgain();
    void aClickPausesAndASecondResumes();
    void theKeyboardReachesCloseAndThePause();
    void closingScrollsBackStopsAndRemovesTheFile();
    void creditsThatCannotBeWrittenLeaveTheFallbackText();
    void theBoxAsAUserSeesIt();

private:
    void open();
    bool textInView() const;
    void tick(int times);

    std::unique_ptr<TestProgram> t;
    std::unique_ptr<TAboutForm> form;
    std::pair<int, int> designed; // the two timers' intervals
};

void AboutFormTest::init() {
    t = std::make_unique<TestProgram>();
}

// The form was built on t->program, so it has to go before the TestProgram that owns it.
void AboutFormTest::cleanup() {
    form.reset();
    t.reset();
}

void AboutFormTest::open() {
    form = std::make_unique<TAboutForm>(t->program);
    // Read before the intervals are overwritten below, as theBoxAsAUserSeesIt compares the form's
    // own values.
    designed = {form->Timer1->interval(), form->Timer2->interval()};
    // The test moves the credits itself, one timer event at a time.
    form->Timer1->setInterval(24 * 3600 * 1000);
    form->Timer2->setInterval(24 * 3600 * 1000);
    form->show();
    // A failed QVERIFY returns from open() only, not from the test that called it, though the test
    // is still marked as failed.
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
}

// Stops early once the handler has switched Timer1 off, so a large count cannot push the text past
// the end of its pass.
void AboutFormTest::tick(int times) {
    for (int i = 0; i < times && form->Timer1->isActive(); ++i)
        form->Timer1Timer();
}

// Some line of text lies in the scroll area: the box is not blank.
bool AboutFormTest::textInView() const {
    const QTextDocument* credits = form->RichEdit1->document();
    // Block rectangles are relative to the document. Adding the editor's position and its
    // viewport's offset brings them into the scroll box's coordinates for the comparison below.
    const QPoint origin = form->RichEdit1->pos() + form->RichEdit1->viewport()->pos();
    for (QTextBlock block = credits->begin(); block.isValid(); block = block.next()) {
        // Blank lines take up space too; counting them would let an empty-looking box pass.
        if (block.text().trimmed().isEmpty()) continue;
        const QRect line =
            credits->documentLayout()->blockBoundingRect(block).toRect().translated(origin);
        if (line.intersects(form->ScrollBox1->rect())) return true;
    }
    return false;
}

void AboutFormTest::theCreditsScrollPauseAndStartAgain() {
    open();
    QVERIFY(fs::exists(t->program.files.aboutBoxFile));
    QVERIFY(form->RichEdit1->toPlainText().startsWith(QStringLiteral("Chromatag 1.0")));
    QCOMPARE(form->RichEdit1->y(), 13);
    QVERIFY(form->Timer1->isActive());
    QVERIFY(!form->Timer2->isActive());

    // The pass ends when the last line has come up to the top, never below -710.
    const int end = form->PassEnd();
    // The end lies more than a box height above the starting position of 13, so the credits really
    // scroll, yet not below the fixed limit.
    QVERIFY2(end >= TAboutForm::LowestTop && end < 13 - form->ScrollBox1->height(),
             qPrintable(QString::number(end)));
    // The first pass starts at 13 and the second at 8, and both must stop at the same end.
    for (int pass = 0; pass < 2; ++pass) {
        // The handler stops Timer1 itself when the pass is over, which is what ends this loop.
        while (form->Timer1->isActive()) {
            QVERIFY2(textInView(),
                     qPrintable(QStringLiteral("blank at %1").arg(form->RichEdit1->y())));
            form->Timer1Timer();
        }
        QCOMPARE(form->RichEdit1->y(), end);
        QVERIFY(textInView()); // the last line, through the pause
        QVERIFY(form->Timer2->isActive());

        form->Timer2Timer(); // 3.5 s later, from the top again
        QCOMPARE(form->RichEdit1->y(), 8);
        QVERIFY(form->Timer1->isActive());
        QVERIFY(!form->Timer2->isActive());
    }

    // Credits long enough to pass -710 stop there, as they always did.
    form->RichEdit1->setPlainText(QStringList(200, QStringLiteral("credit")).join(u'\n'));
    // PassEnd() follows the text now in the editor, and 200 lines would carry it beyond the limit,
    // so the limit is returned.
    QCOMPARE(form->PassEnd(), TAboutForm::LowestTop);
}

void AboutFormTest::aClickPausesAndASecondResumes() {
    open();
    tick(5);
    QTest::mouseClick(form->RichEdit1->viewport(), Qt::LeftButton);
    QVERIFY(!form->Timer1->isActive());
    QTest::mouseClick(form->RichEdit1->viewport(), Qt::LeftButton);
    QVERIFY(form->Timer1->isActive());
    form->RichEdit1->move(form->RichEdit1->x(), 200); // uncover the scroll area below the text
    // The point at height 50 lies above the text just moved down to 200, so the click lands on the
    // scroll box itself. The credits were running, so this third click pauses them.
    QTest::mouseClick(form->ScrollBox1, Qt::LeftButton, {}, QPoint(100, 50));
    QVERIFY(!form->Timer1->isActive());
}

void AboutFormTest::theKeyboardReachesCloseAndThePause() {
    open();
    QVERIFY(form->Button1->hasFocus());
    // The list leaves out the button it starts from, so the scroll box is the only other stop.
    QCOMPARE(chromatag::testing::TabStops(form->Button1), QList<QWidget*>{form->ScrollBox1});
    QCOMPARE(chromatag::testing::SpokenName(form->ScrollBox1), QStringLiteral("Credits"));
    form->ScrollBox1->setFocus(Qt::TabFocusReason);
    QTest::keyClick(form->ScrollBox1, Qt::Key_Space);
    QVERIFY(!form->Timer1->isActive());
    QTest::keyClick(form->ScrollBox1, Qt::Key_Space);
    QVERIFY(form->Timer1->isActive());
}

void AboutFormTest::closingScrollsBackStopsAndRemovesTheFile() {
    open();
    // Moves the text off its starting place, so the 8 checked after closing shows that it was put
    // back.
    tick(100);
    QTest::mouseClick(form->Button1, Qt::LeftButton);
    QVERIFY(!form->isVisible());
    QCOMPARE(form->RichEdit1->y(), 8);
    QVERIFY(!form->Timer1->isActive());
    QVERIFY(!form->Timer2->isActive());
    QVERIFY(!fs::exists(t->program.files.aboutBoxFile));

    open(); // the close box does the same
    form->close();
    QVERIFY(!fs::exists(t->program.files.aboutBoxFile));
}

void AboutFormTest::creditsThatCannotBeWrittenLeaveTheFallbackText() {
    // Must come before open(), since the credits file is written while the box opens. The answer
    // is queued early for the same reason: the error box comes up inside open().
    testsupport::MakeReadOnly(t->dir.path());
    MessageBox::setNextAnswer(QMessageBox::Ok);
    open();
    QCOMPARE(MessageBox::history().size(), size_t(1));
    QVERIFY2(MessageBox::history().front().text.startsWith(
                 QStringLiteral("Cannot create file ") +
                 chromatag::testing::Q(t->program.files.aboutBoxFile)),
             qPrintable(MessageBox::history().front().text));
    QCOMPARE(form->RichEdit1->toPlainText(),
             QString(13, u'\n') + QStringLiteral("!! Error !!\nPlease contact\n\n") +
                 QString::fromLatin1(MailAddress) + QStringLiteral("\n\nand tell about the bug!"));
}

void AboutFormTest::theBoxAsAUserSeesIt() {
    open();
    QCOMPARE(form->windowTitle(), QStringLiteral("About - Chromatag"));
    QCOMPARE(form->size(), QSize(368, 218));
    QCOMPARE(form->Label1->text(), QStringLiteral("About Chromatag"));
    QCOMPARE(form->Button1->text(), QStringLiteral("Close"));
    // Milliseconds: a scroll step every 10, and a pause of 3500 between passes.
    QCOMPARE(designed, std::make_pair(10, 3500));
    testsupport::SaveScreenshot(*form, "chromatag-about-form");
}

QTEST_MAIN(AboutFormTest)
#include "AboutFormTest.moc"

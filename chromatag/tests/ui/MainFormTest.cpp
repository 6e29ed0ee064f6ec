// SPDX-License-Identifier: GPL-3.0-or-later
// The main window, driven as a user drives it: palette clicks and typing into the name editor,
// Save and Open through the file dialog's seam, the title toggle through its timer's handler,
// the tray icon through its mouse messages.

#include "chromatag/core/Main.h"
#include "chromatag/core/NameFiles.h"
#include "chromatag/core/Settings.h"
#include "chromatag/tests/ui/TestProgram.h"
#include "chromatag/ui/FMLaunch.h"
#include "chromatag/ui/FMSetup.h"
#include "chromatag/ui/FunNameEdit.h"
#include "chromatag/ui/GamePreview.h"
#include "chromatag/ui/Main.h"
#include "platform/testsupport/Screenshot.h"
#include "platform/testsupport/WhenShown.h"
#include "platform/ui/TrayIcon.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFrame>
#include <QGuiApplication>
#include <QImage>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>
#include <QTimer>
#include <QToolButton>
#include <memory>

using namespace chromatag;
using namespace chromatag::ui;
using chromatag::testing::Q;
using chromatag::testing::TestProgram;
using suite::ui::FileDialog;
using suite::ui::MessageBox;
using testsupport::ReadFile;
using testsupport::WriteFile;
namespace fs = std::filesystem;

namespace {

// The values index form->ColorPanels, so their order must stay that of the panels in the window.
// For the colours checked here the number is also the digit in the colour code: red text comes out
// as ^1 and green as ^2.
enum Panel { Black, Red, Green, Yellow, Blue, Cyan, Magenta, White };

// A std::string rather than a literal, so that expected codes can be joined with plus: E + "2c" +
// E + "7" gives ^2c^7.
const std::string E = "^";

// What a label shows when none of its text is cut: every line within its width, every line
// within its height. The text with its lines joined by blanks.
QString ShownWhole(const QLabel* label) {
    // Measured with the label's own font, because the result has to hold for whatever font the
    // window gave that label.
    const QFontMetrics metrics(label->font());
    const QStringList lines = label->text().split(u'\n');
    for (const QString& line : lines)
        if (metrics.horizontalAdvance(line) > label->width()) return QStringLiteral("cut: ") + line;
    // Where the label draws it: its lines' own heights, not a whole number of line spacings.
    const QRect drawn =
        metrics.boundingRect(label->contentsRect(), int(label->alignment()), label->text());
    // Only the alignment goes in as flags, not word wrap, so lines break just where the text has a
    // line break. The width test above relies on the same thing. On a miss the returned text
    // begins with "cut: ", which makes the caller's comparison fail and print the reason.
    if (!label->contentsRect().contains(drawn))
        return QStringLiteral("cut: %1 pixels high in %2").arg(drawn.height()).arg(label->height());
    // Joining by blanks lets a test write the expected sentence in one piece, wherever the window
    // chose to break it.
    return lines.join(u' ');
}

} // namespace

// Qt Test runs each private slot as a test of its own, with init() before it and cleanup() after
// it. The slot ending in _data is not a test but supplies the rows for the one it is named after.
// A test fills in files and settings through t, opens the window with start() and then works its
// controls directly. Calling form.reset() and start() again within one test plays the program
// being closed and opened anew over the same files and settings.
class MainFormTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void aNameTypedColouredAndSavedReachesTheFileByteForByte();
    void aFileThatCannotBeWrittenKeepsItsContent();
    void typingAndPastingStopAt30CharactersOnOneLine();
    void aPastedColourOutsideThePaletteShowsItsErrorText();
    void theFunCodeIsRebuiltOnlyWhenTheNameChanged();
    void openBringsBackTextAndColours();
    void theEditorsMenuReversesAndColoursAtRandom();
    void theTitleAlternatesAndLinksToTheMakers();
    void thePalettePanelsSinkUnderThePointer();
    void theStartUpBackupReportsACopyThatCannotBeMade();
    void theLastNameComesBackWithItsColours();
    void theNameCheckTellsWhatTheGameMakesOfIt();
    void codesWithTheEscapeByteAreWrittenAndToldAsRawBytes();
    void theHomePathConfigurationIsTheOneTheNameGoesTo();
    void theWindowKeepsItsPositionAndItsSettings();
    void minusMinLeavesOnlyTheTrayIcon_data();
    void minusMinLeavesOnlyTheTrayIcon();
    void theMinimiseBoxHidesToTheTrayWhereThereIsOne();
    void theTrayMenuOffersItsEightEntries();
    void setupCancelLeavesTheFileAndTheWindowAsTheyWere();
    void aBackgroundPictureIsTiledUntilItIsCleared();
    void f9OpensTheLauncher();
    void everyCommandIsReachedByTheKeyboard();
    void theWindowAsAUserSeesIt();

private:
    void start();
    void click(Panel panel);
    void type(const QString& text);

    // Declared before form, so that it is destroyed after it: the window is built on t->program
    // and still stores its position, settings and last name while it closes.
    std::unique_ptr<TestProgram> t;
    std::unique_ptr<TMainForm> form;
};

// A new TestProgram for each test keeps files, settings and recorded boxes from leaking into the
// next. The notification area is forced off, and tests about the tray icon turn it on themselves
// before they build the window.
void MainFormTest::init() {
    t = std::make_unique<TestProgram>();
    suite::ui::TTrayIcon::SetNotificationAreaForTests(false);
}

// The window has to go first, because closing it still uses the program that t owns. The empty
// optional stands for neither answer, so the false forced by init() is not left in place after the
// test.
void MainFormTest::cleanup() {
    form.reset();
    t.reset();
    suite::ui::TTrayIcon::SetNotificationAreaForTests(std::nullopt);
}

// Waits until the window is really on screen, since the tests go on to check focus and send
// clicks. The assignment would build the new window before destroying an old one, so a test that
// starts twice calls form.reset() in between. That way the old window has stored its state before
// the new one reads it.
void MainFormTest::start() {
    form = std::make_unique<TMainForm>(t->program);
    form->Start(StartSwitch::None);
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
}

// Sends a press and a release to the middle of the panel. The colour applies to what is typed
// afterwards, so a test alternates click() and type() to build a name of several colours.
void MainFormTest::click(Panel panel) {
    QTest::mouseClick(form->ColorPanels[panel], Qt::LeftButton);
}

// Sends one key event per character straight to the editor, whichever control has the focus. The
// text therefore passes through the editor's own key handling, with its length limit and current
// colour, which inserting through a text cursor would not do.
void MainFormTest::type(const QString& text) {
    QTest::keyClicks(form->FunName, text);
}

void MainFormTest::aNameTypedColouredAndSavedReachesTheFileByteForByte() {
    const fs::path cfg = t->dir / "q3config.cfg";
    // The three lines end in three ways: with CR LF, with LF alone and with nothing. The expected
    // file below has CR LF after each of them, and only the value of the name differs otherwise.
    WriteFile(cfg, "bind x \"say hi\"\r\nseta name \"old\"\nseta sensitivity 5");
    start();
    click(Red);
    type("Ab");
    click(Blue);
    type(" ");
    click(Green);
    type("c");

    // The answer has to be waiting before the click, because the whole save, dialog included, runs
    // inside the click.
    FileDialog::setNextFileName(Q(cfg));
    QTest::mouseClick(form->Button2, Qt::LeftButton);

    // "Ab" is red and gives ^1Ab. The blank was typed in blue, but a blank shows no colour and
    // gets no code. The green "c" gives ^2c, and a closing ^7 ends the name.
    const std::string funCode = E + "1Ab " + E + "2c" + E + "7";
    QCOMPARE(form->FunCode(), funCode);
    QCOMPARE(form->Edit1->text(), QStringLiteral("^1Ab ^2c^7"));
    QCOMPARE(ReadFile(cfg),
             "bind x \"say hi\"\r\nseta name \"" + funCode + "\"\r\nseta sensitivity 5\r\n");
    const FileDialog::Request& asked = FileDialog::history().back();
    QCOMPARE(asked.kind, FileDialog::Kind::Save);
    QCOMPARE(asked.caption, QStringLiteral("Save Your FunName..."));
    QCOMPARE(asked.filter,
             QStringLiteral("Config Files (*.cfg);;Chromatag Files (*.ctg);;All Files (*)"));
    QCOMPARE(asked.defaultSuffix, QStringLiteral("cfg"));
    QVERIFY(t->Boxes().isEmpty());
}

void MainFormTest::aFileThatCannotBeWrittenKeepsItsContent() {
    const fs::path cfg = t->dir / "q3config.cfg";
    WriteFile(cfg, "seta name \"old\"\r\n");
    testsupport::MakeReadOnly(cfg);
    start();
    type("new");
    FileDialog::setNextFileName(Q(cfg));
    // The error box is raised inside the click below, so its answer must be set beforehand.
    MessageBox::setNextAnswer(QMessageBox::Ok);
    QTest::mouseClick(form->Button2, Qt::LeftButton);
    QCOMPARE(ReadFile(cfg), std::string("seta name \"old\"\r\n"));
    QCOMPARE(MessageBox::history().size(), size_t(1));
    QCOMPARE(MessageBox::history().front().icon, QMessageBox::Critical);
    QVERIFY2(t->Boxes().front().startsWith(QStringLiteral("Cannot create file ") + Q(cfg)),
             qPrintable(t->Boxes().front()));

    // Cancelling the dialog writes nothing.
    FileDialog::setNextFileName(QString());
    // An empty file name stands for a cancelled dialog. The file is still read-only, so an attempt
    // to write would have raised a second box; the count staying at one shows that there was none.
    QTest::mouseClick(form->Button2, Qt::LeftButton);
    QCOMPARE(MessageBox::history().size(), size_t(1));
}

void MainFormTest::typingAndPastingStopAt30CharactersOnOneLine() {
    start();
    // Five keys more than fit: the first 30 stay and the rest are dropped. Return and Enter must
    // not start a second block, as the name is a single line.
    type(QString(35, u'x'));
    QTest::keyClick(form->FunName, Qt::Key_Return);
    QTest::keyClick(form->FunName, Qt::Key_Enter);
    QCOMPARE(form->FunName->toPlainText(), QString(30, u'x'));
    QCOMPARE(form->FunName->document()->blockCount(), 1);

    // With 26 letters in place, a paste brings only four more, and no line break.
    form->FunName->selectAll();
    // Typing over the selection replaces the 30 letters, which makes room again. Of the pasted
    // text the line break is dropped without using up a place: 30 - 26 = 4 leaves "abcd", where a
    // counted break would have left "abc".
    type(QString(26, u'y'));
    QApplication::clipboard()->setText(QStringLiteral("ab\ncdefgh"));
    QTest::keyClick(form->FunName, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(form->FunName->toPlainText(), QString(26, u'y') + QStringLiteral("abcd"));
    QCOMPARE(form->FunName->document()->blockCount(), 1);

    // Letters composed by an input method (dead keys, compose) stop there too.
    form->FunName->selectAll();
    // 28 letters leave room for two, so the third composed letter is dropped. The commit string
    // arrives in one event without key presses, so a limit applied to keys alone would not catch
    // it.
    type(QString(28, u'z'));
    QInputMethodEvent composed;
    composed.setCommitString(QStringLiteral("\u00E9\u00E8\u00EA"));
    QApplication::sendEvent(form->FunName, &composed);
    QCOMPARE(form->FunName->toPlainText(), QString(28, u'z') + QStringLiteral("\u00E9\u00E8"));
}

void MainFormTest::aPastedColourOutsideThePaletteShowsItsErrorText() {
    start();
    // Not deleted here: the clipboard takes ownership of the data in setMimeData().
    auto* pasted = new QMimeData;
    pasted->setHtml(QStringLiteral("<span style=\"color:#00ff00\">G</span>"));
    QApplication::clipboard()->setMimeData(pasted);
    QTest::keyClick(form->FunName, Qt::Key_V, Qt::ControlModifier);
    // A click into the code box is what has the name converted; the paste alone leaves the code as
    // it was.
    QTest::mouseClick(form->Edit1, Qt::LeftButton);
    // The palette's green is 008000, so the pasted 00FF00 matches no entry. The error text stands
    // where the colour code would have been, and the letter and the closing ^7 follow as usual.
    QCOMPARE(form->FunCode(), "  - Error Color: 00FF00 does not exist -G" + E + "7");
}

// Follows the modified flag through its states: set by typing, cleared by a conversion, cleared by
// hand, and set again by typing. A click into the code box converts only when the flag is set, but
// gives the focus back to the editor either way.
void MainFormTest::theFunCodeIsRebuiltOnlyWhenTheNameChanged() {
    start();
    type("abc");
    QTest::mouseClick(form->Edit1, Qt::LeftButton);
    QCOMPARE(form->FunCode(), E + "0abc" + E + "7"); // the automatic colour codes as black
    QVERIFY(form->FunName->hasFocus());

    // The modified flag decides: a change that left it clear is not converted.
    form->FunName->textCursor().insertText(QStringLiteral("x"));
    // Inserting the "x" marks the document as modified, so the flag is cleared by hand to get a
    // changed text with a clear flag. The "x" stays in the text and turns up in the code only
    // after the next real conversion, as abcxd.
    form->FunName->SetModified(false);
    // The focus is moved away first, so that finding it in the editor afterwards shows that the
    // click returned it.
    form->Edit1->setFocus();
    QTest::mouseClick(form->Edit1, Qt::LeftButton);
    QCOMPARE(form->FunCode(), E + "0abc" + E + "7");
    QVERIFY(form->FunName->hasFocus());

    type("d");
    QCOMPARE(form->Edit1->text(), QStringLiteral("^0abc^7")); // stale until the next trigger
    // Anchor at 4 and caret at 1, so the selection runs backwards over "bcx". The conversion must
    // end with the caret at 1 and the selection gone.
    QTextCursor selected = form->FunName->textCursor();
    selected.setPosition(4);
    selected.setPosition(1, QTextCursor::KeepAnchor);
    form->FunName->setTextCursor(selected);
    QTest::mouseClick(form->Edit1, Qt::LeftButton);
    QCOMPARE(form->FunCode(), E + "0abcxd" + E + "7");
    // The caret is back where the selection began, with nothing selected.
    QCOMPARE(form->FunName->textCursor().position(), 1);
    QVERIFY(!form->FunName->textCursor().hasSelection());
}

void MainFormTest::openBringsBackTextAndColours() {
    const fs::path file = t->dir / "name.ctg";
    // The colour numbers hold blue in the high byte and red in the low one: 0x0000FF is red and
    // comes out as ^1 below. The green 0x008000 reads the same in either order.
    const NameDocument name{{{{'R', 0x0000FF}, {'g', 0x008000}}}};
    QVERIFY(SaveNameFile(file, name).ok());
    start();
    FileDialog::setNextFileName(Q(file));
    QTest::mouseClick(form->Button4, Qt::LeftButton);
    QCOMPARE(form->FunName->Name(), name);
    // Opening fills the editor without converting, so the code is still empty until the click into
    // the code box.
    QCOMPARE(form->FunCode(), std::string()); // rebuilt at the next trigger
    QTest::mouseClick(form->Edit1, Qt::LeftButton);
    QCOMPARE(form->FunCode(), E + "1R" + E + "2g" + E + "7");
    const FileDialog::Request& asked = FileDialog::history().back();
    QCOMPARE(asked.caption, QStringLiteral("Load A FunName..."));
    QCOMPARE(asked.filter, QStringLiteral("Chromatag Files (*.ctg);;Rich Text Format (*.rtf)"));

    // A file that cannot be read leaves the editor as it was.
    MessageBox::setNextAnswer(QMessageBox::Ok);
    // The file does not exist, so the open fails with a box. The name compared afterwards is the
    // one from the first open, which shows that the editor is not emptied before the reading has
    // succeeded.
    FileDialog::setNextFileName(Q(t->dir / "missing.ctg"));
    QTest::mouseClick(form->Button4, Qt::LeftButton);
    QCOMPARE(form->FunName->Name(), name);
    QVERIFY(t->Boxes().back().startsWith(QStringLiteral("Cannot open file ")));
}

void MainFormTest::theEditorsMenuReversesAndColoursAtRandom() {
    start();
    QStringList items;
    // Caption and shortcut are joined by a blank, so an entry without a shortcut ends in a blank
    // in the expected list. The order matters too, since this test later triggers the first entry
    // by its place.
    for (QAction* action : form->PopupMenu2->actions())
        items << (action->isSeparator()
                      ? QStringLiteral("-")
                      : action->text() + QLatin1Char(' ') + action->shortcut().toString());
    QCOMPARE(items, (QStringList{"&Reverse Name ", "R&andom Colors Ctrl+R", "-", "&Undo Ctrl+Z",
                                 "&Copy Ctrl+C", "C&ut Ctrl+X", "&Paste Ctrl+V", "&Delete Ctrl+D",
                                 "-", "&Save FunName... Ctrl+S", "&Open FunName... Ctrl+O",
                                 "Select Background Color... "}));

    // Fifteen letters, each followed by a blank, make exactly the 30 characters the editor takes,
    // so nothing is cut and the size can be checked below.
    const QString name = QStringLiteral("a b c d e f g h i j k l m n o ");
    type(name);
    QTextCursor caret = form->FunName->textCursor();
    // This selection runs forwards, with its caret at 12. The expected position 7 afterwards is
    // therefore the start of the selection and not merely where the caret already was.
    caret.setPosition(7);
    caret.setPosition(12, QTextCursor::KeepAnchor);
    form->FunName->setTextCursor(caret);
    QTest::keyClick(form->FunName, Qt::Key_R, Qt::ControlModifier);
    const FunLine coloured = form->FunName->Name().lines.front();
    QCOMPARE(coloured.size(), size_t(30));
    // The colours differ from run to run, so the test can only ask that each one, those of the
    // blanks included, comes from the palette.
    for (const ColoredChar& c : coloured)
        QVERIFY(std::find(ColorList.begin(), ColorList.end(), c.color) != ColorList.end());
    QCOMPARE(form->FunName->textCursor().position(), 7);
    QVERIFY(!form->FunName->textCursor().hasSelection());

    form->FunName->selectAll();
    // Replaces the whole coloured name. The letters are expected in the automatic colour, so the
    // random colours must not carry over to what is typed next.
    type("abc");
    form->PopupMenu2->actions().front()->trigger();
    QCOMPARE(
        form->FunName->Name(),
        (NameDocument{{{{'c', AutomaticColor}, {'b', AutomaticColor}, {'a', AutomaticColor}}}}));
}

void MainFormTest::theTitleAlternatesAndLinksToTheMakers() {
    start();
    QCOMPARE(form->Label1->text(), QStringLiteral("Chromatag"));
    QCOMPARE(form->Timer1->interval(), 3050);
    QVERIFY(form->Timer1->isActive());
    // Left running, the timer could flip the title between two checks. ChangeTitle() is called in
    // its place, and the clicks before and after show that only the title in its link state opens
    // the page.
    form->Timer1->stop(); // the test runs the toggle itself
    QTest::mouseClick(form->Label1, Qt::LeftButton);
    QVERIFY(t->opened.empty());

    form->ChangeTitle(); // what Timer1 runs
    QCOMPARE(form->Label1->text(), QStringLiteral("By Arena Dispatch"));
    QVERIFY(form->Label1->font().underline());
    QCOMPARE(form->Label1->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    QCOMPARE(form->Label1->cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseClick(form->Label1, Qt::LeftButton);
    QCOMPARE(t->opened.size(), size_t(1));
    QCOMPARE(t->opened.front(), QUrl(QString::fromLatin1(WebPage)));

    form->ChangeTitle();
    QCOMPARE(form->Label1->text(), QStringLiteral("Chromatag"));
    QVERIFY(!form->Label1->font().underline());
    QTest::mouseClick(form->Label1, Qt::LeftButton);
    QCOMPARE(t->opened.size(), size_t(1));
}

void MainFormTest::thePalettePanelsSinkUnderThePointer() {
    start();
    for (QFrame* panel : form->ColorPanels) {
        // The enter and leave events are sent to the panel itself, so the outcome does not depend
        // on where the real pointer happens to be.
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(panel, &enter);
        QCOMPARE(panel->frameShadow(), QFrame::Sunken);
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(panel, &leave);
        QCOMPARE(panel->frameShadow(), QFrame::Raised);
    }
    // Read before the pointer enters, because the normal text colour comes from the desktop's
    // palette and cannot be written down as a fixed value. Leaving has to bring back exactly this
    // one.
    const QColor text = form->CheckBox1->palette().color(QPalette::WindowText);
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(form->CheckBox1, &enter);
    QCOMPARE(form->CheckBox1->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(form->CheckBox1, &leave);
    QCOMPARE(form->CheckBox1->palette().color(QPalette::WindowText), text);

    // The animated name is not available: its controls stay disabled.
    QVERIFY(!form->CheckBox1->isEnabled());
    QVERIFY(!form->ListBox1->isEnabled());
    QCOMPARE(form->ListBox1->count(), 25);
}

// The three starts build on one another through the files they leave. The first finds no
// configuration, the second leaves a read-only Q3Config.old next to it, and the third runs into
// that file. Changing the order would take away the obstacle that the last start needs.
void MainFormTest::theStartUpBackupReportsACopyThatCannotBeMade() {
    const std::string game = t->MakeGame();
    t->program.settings.BackupQ3Config = true;
    start(); // no configuration: nothing to copy, nothing to say
    QVERIFY(t->Boxes().isEmpty());
    QVERIFY(!fs::exists(game + "baseq3/Q3Config.old"));
    form.reset();

    const std::string source = game + "baseq3/Q3Config.cfg";
    WriteFile(source, "seta name \"x\"\r\n");
    testsupport::MakeReadOnly(source);
    start(); // a read-only configuration gives a read-only backup
    QVERIFY(t->Boxes().isEmpty());
    QCOMPARE(ReadFile(game + "baseq3/Q3Config.old"), std::string("seta name \"x\"\r\n"));
    form.reset();

    // The box comes up during the start itself, so the answer is set before the window is built.
    MessageBox::setNextAnswer(QMessageBox::Ok);
    start(); // which the next start cannot replace
    QCOMPARE(t->Boxes(), QStringList{QStringLiteral("An error occured while trying to copy ") +
                                     QString::fromStdString(source) + QStringLiteral(" to ") +
                                     QString::fromStdString(game + "baseq3/Q3Config.old") +
                                     QStringLiteral("!")});
    QVERIFY(form->isVisible()); // the start goes on
}

void MainFormTest::theLastNameComesBackWithItsColours() {
    t->program.settings.RestoreLastName = true;
    start();
    click(Magenta);
    type("Mo");
    click(Yellow);
    type("ok");
    // Taken while the window still exists. The comparison after the restart covers the colours as
    // well as the letters, since a NameDocument holds both.
    const NameDocument typed = form->FunName->Name();
    form.reset();
    QVERIFY(fs::exists(t->program.files.lastNameFile));

    start();
    QCOMPARE(form->FunName->Name(), typed);
    form.reset();

    // With the setting off the file is neither read nor touched.
    t->program.settings.RestoreLastName = false;
    const std::string kept = ReadFile(t->program.files.lastNameFile);
    start();
    QVERIFY(form->FunName->Name().lines.empty());
    // Typed so that a write at closing would show: the file would then hold "other" instead of the
    // bytes kept above.
    type("other");
    form.reset();
    QCOMPARE(ReadFile(t->program.files.lastNameFile), kept);
}

// The check line, its tooltip and the preview follow each keystroke, while the FunCode waits for
// its own trigger. With an empty editor the preview shows the name the game gives a player without
// one.
void MainFormTest::theNameCheckTellsWhatTheGameMakesOfIt() {
    start();
    QCOMPARE(form->GameName->Name(), QStringLiteral("UnnamedPlayer"));
    click(Black);
    type("ab");
    click(Red);
    type("     c");
    // The written name is ^0ab, five blanks, ^1c and ^7: 2 + 2 + 5 + 2 + 1 + 2 = 14 bytes, of
    // which 2 + 5 + 1 = 8 are not codes. The preview below has lost the code for black and two of
    // the five blanks.
    const QString told = QStringLiteral("14 of 35 bytes, 8 without colour codes; black does not "
                                        "show in the game; the game keeps three blanks in a row");
    QCOMPARE(ShownWhole(form->NameCheck), told);
    QCOMPARE(form->NameCheck->toolTip(), told);
    QCOMPARE(form->GameName->Name(), QStringLiteral("ab   ^1c^7"));
    QCOMPARE(form->FunCode(), std::string()); // what is written is not touched

    // Every warning at once: what does not fit two lines ends in "…", the tooltip has it all.
    t->program.settings.EscapeColorCodes = true; // and a caret code typed into the name
    form->FunName->selectAll();
    click(Red);
    type("^0ab    ");
    click(Blue);
    type("cdefghij");
    click(Green);
    type("klmnopqrstuv");
    // The text has 8 + 8 + 12 = 28 characters. Three colour codes and the closing one add 8 bytes,
    // which makes 36, one more than the 35 allowed. Escape codes count as visible text, so only
    // the typed ^0 is taken off: 36 - 2 = 34. That same ^0 brings the warning about black.
    const QString all = QStringLiteral(
        "36 of 35 bytes, 34 without colour codes; the game cuts it; black does not show in the "
        "game; the game keeps three blanks in a row; the game shows the escape bytes raw, not as "
        "colours");
    QCOMPARE(form->NameCheck->toolTip(), all);
    // The label may show the whole text or a shortened one, depending on the font. When shortened,
    // everything before the final ellipsis must be the beginning of the full text.
    const QString shown = ShownWhole(form->NameCheck);
    QVERIFY2(shown == all || (shown.endsWith(u'\u2026') && all.startsWith(shown.chopped(1))),
             qPrintable(shown));
}

void MainFormTest::codesWithTheEscapeByteAreWrittenAndToldAsRawBytes() {
    const fs::path cfg = t->dir / "q3config.cfg";
    t->program.settings.EscapeColorCodes = true;
    start();
    click(Red);
    type("Fr");
    // Escape, 1, F, r, escape, 7 are six bytes. Both counts are six because the game does not take
    // the escape pairs for codes. With carets further down the total is the same, but only the two
    // letters remain without codes.
    QCOMPARE(ShownWhole(form->NameCheck),
             QStringLiteral("6 of 35 bytes, 6 without colour codes; the game shows the escape "
                            "bytes raw, not as colours"));
    // U+241B is the visible symbol for the escape character, so the preview can show a byte that
    // has no shape of its own.
    QCOMPARE(form->GameName->Name(), QStringLiteral("\u241B1Fr\u241B7"));
    FileDialog::setNextFileName(Q(cfg));
    QTest::mouseClick(form->Button2, Qt::LeftButton);
    // The literal is split after each \x1B because a hex escape takes in every hex digit that
    // follows: the 1 and the F of "1Fr" would otherwise become part of it.
    QCOMPARE(ReadFile(cfg), "seta name \"\x1B"
                            "1Fr\x1B"
                            "7\"\r\n");
    // The box shows carets: what is copied from it is typed into the console.
    QCOMPARE(form->Edit1->text(), QStringLiteral("^1Fr^7"));

    // Back to the caret in the setup dialog: the next Save writes caret codes.
    testsupport::WhenModalShown<TSetupForm>([&](TSetupForm& setup) {
        QCOMPARE(setup.CheckBox4->text(),
                 QStringLiteral("Write colour codes with the escape byte"));
        QVERIFY(setup.CheckBox4->isChecked());
        setup.CheckBox4->setChecked(false);
        QTest::mouseClick(setup.Button1, Qt::LeftButton);
    });
    QTest::mouseClick(form->Button1, Qt::LeftButton);
    // Nothing was typed since, so accepting the dialog alone must have refreshed the check line
    // and the preview.
    QCOMPARE(ShownWhole(form->NameCheck), QStringLiteral("6 of 35 bytes, 2 without colour codes"));
    QCOMPARE(form->GameName->Name(), QStringLiteral("^1Fr^7"));
    FileDialog::setNextFileName(Q(cfg));
    QTest::mouseClick(form->Button2, Qt::LeftButton);
    QCOMPARE(ReadFile(cfg), std::string("seta name \"^1Fr^7\"\r\n"));
    QVERIFY(ReadFile(t->program.files.settingsFile).find("EscapeColorCodes=0") !=
            std::string::npos);
}

// Each start adds one more place where a configuration is found: the installed game, then a home
// directory, then a second one. The tooltip, the backup and the folder where Save begins have to
// agree on the result each time.
void MainFormTest::theHomePathConfigurationIsTheOneTheNameGoesTo() {
    const std::string game = t->MakeGame();
    WriteFile(game + "baseq3/q3config.cfg", "install");
    start();
    QCOMPARE(form->GameConfig->toolTip(), QString::fromStdString(game + "baseq3/q3config.cfg"));
    form.reset();

    // However long the path, the sentence stays whole: only the path gives way.
    const fs::path deep = t->dir / std::string(120, 'q') / "Quake III Arena";
    fs::create_directories(deep / "baseq3");
    WriteFile(deep / "baseq3" / "q3config.cfg", "install");
    // The closing slash belongs to the setting: the folder from MakeGame() has one too, and this
    // test appends "baseq3/" straight to it.
    t->program.settings.Quake3Folder = deep.string() + "/";
    start();
    const QString line = ShownWhole(form->GameConfig);
    QVERIFY2(line.startsWith(QStringLiteral("The game reads the name from /")), qPrintable(line));
    QVERIFY2(line.endsWith(QStringLiteral("/q3config.cfg")), qPrintable(line));
    QCOMPARE(form->GameConfig->toolTip(), Q(deep / "baseq3" / "q3config.cfg"));
    form.reset();
    t->program.settings.Quake3Folder = game;

    const fs::path home = t->home.home() / ".q3a" / "baseq3";
    fs::create_directories(home);
    WriteFile(home / "q3config.cfg", "seta name \"old\"\r\n");
    t->program.settings.BackupQ3Config = true;
    start();
    // The installed game still has its own q3config.cfg, yet only the one in the home directory is
    // named. The backup follows the same choice: it is made next to that file and not in the
    // game's folder.
    QCOMPARE(form->GameConfig->toolTip(), Q(home / "q3config.cfg"));
    QVERIFY(form->GameConfig->text().startsWith(QStringLiteral("The game reads the name from ")));
    QCOMPARE(ReadFile(home / "Q3Config.old"), std::string("seta name \"old\"\r\n"));
    QVERIFY(!fs::exists(game + "baseq3/Q3Config.old"));

    type("x");
    FileDialog::setNextFileName(QString());
    QTest::mouseClick(form->Button2, Qt::LeftButton);
    // The dialog was cancelled, but its request is recorded all the same. What it was given as the
    // folder is the full path of the configuration file, so the name is already filled in.
    QCOMPARE(FileDialog::history().back().folder, Q(home / "q3config.cfg"));
    form.reset();

    // OpenArena's home too: both are told, both backed up, Save starts on the first.
    const fs::path openArena = t->home.home() / ".openarena" / "baseoa";
    fs::create_directories(openArena);
    WriteFile(openArena / "q3config.cfg", "seta name \"oa\"\r\n");
    start();
    QCOMPARE(form->GameConfig->toolTip(),
             Q(home / "q3config.cfg") + QStringLiteral("\n") + Q(openArena / "q3config.cfg"));
    QVERIFY(form->GameConfig->text().endsWith(QStringLiteral(" and 1 more")));
    QCOMPARE(ReadFile(openArena / "Q3Config.old"), std::string("seta name \"oa\"\r\n"));
    FileDialog::setNextFileName(QString());
    QTest::mouseClick(form->Button2, Qt::LeftButton);
    QCOMPARE(FileDialog::history().back().folder, Q(home / "q3config.cfg"));
}

void MainFormTest::theWindowKeepsItsPositionAndItsSettings() {
    start(); // nothing stored: the designed size, centred on the screen
    const QSize designed = form->size();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Halves the width and height as whole numbers, so the expected position is exact to the
    // pixel.
    const QPoint centred = screen.center() - QPoint(designed.width() / 2, designed.height() / 2);
    QCOMPARE(form->pos(), centred);
    form.reset();

    // The last two numbers of a WindowPosition are top and left, the reverse of a QPoint: {...,
    // 60, 50} opens at QPoint(50, 60). In the second case -3000 is therefore the left edge. In the
    // third only about twenty pixels of the window would be on the screen, which is too little, so
    // it is centred.
    const struct {
        const char* what;
        WindowPosition stored;
        QSize size;
        QPoint at;
    } cases[] = {
        {"as stored",
         {designed.width(), designed.height() + 10, 60, 50},
         designed + QSize(0, 10),
         {50, 60}},
        // A window that could not be resized and lay off every screen.
        {"too small and off the screen", {30, 10, 60, -3000}, designed, centred},
        {"beyond the screen's edge",
         {designed.width(), designed.height(), 60, screen.right() - 20},
         designed,
         centred},
    };
    for (const auto& c : cases) {
        // Emptied first, so that nothing stored by the window of the previous case takes part in
        // this one.
        WriteFile(t->program.files.settingsFile, "");
        QVERIFY(WritePosition(t->program.files.settingsFile, c.stored).ok());
        start();
        QCOMPARE(form->size(), c.size);
        QCOMPARE(form->pos(), c.at);
        form.reset();
        // What it opened with is stored back.
        QCOMPARE(ReadPosition(t->program.files.settingsFile, {}),
                 (WindowPosition{c.size.width(), c.size.height(), c.at.y(), c.at.x()}));
    }

    start();
    form->move(70, 80);
    // Changed in memory only. That the file holds it after form.reset() shows that closing the
    // window writes the settings along with the position.
    t->program.settings.Parameters = "+set fs_game osp";
    form.reset();
    QCOMPARE(ReadPosition(t->program.files.settingsFile, {}),
             (WindowPosition{designed.width(), designed.height(), 80, 70}));
    QCOMPARE(ReadSettings(t->program.files.settingsFile)->Parameters,
             std::string("+set fs_game osp"));
    QCOMPARE(t->played.back(), QString()); // no shut-down sound set
}

// Each row runs the test below once, with init() and cleanup() around it, so both runs begin with
// a fresh program.
void MainFormTest::minusMinLeavesOnlyTheTrayIcon_data() {
    QTest::addColumn<bool>("notificationArea");
    QTest::newRow("with a notification area") << true;
    QTest::newRow("without one") << false;
}

void MainFormTest::minusMinLeavesOnlyTheTrayIcon() {
    QFETCH(bool, notificationArea);
    // Replaces the false set by init() and has to come before the window is built. start() is not
    // used here, because it passes no start switch and waits for a window that in one of the rows
    // never shows.
    suite::ui::TTrayIcon::SetNotificationAreaForTests(notificationArea);
    form = std::make_unique<TMainForm>(t->program);
    form->Start(ParseStartSwitch({"-MIN"}));
    QCOMPARE(form->TrayIcon->Tip(), QStringLiteral("Chromatag"));
    if (notificationArea) {
        QVERIFY(!form->isVisible());
        QVERIFY(form->TrayIcon->InNotificationArea());
    } else {
        // Nothing could bring a hidden window back: it is only minimised.
        QVERIFY(form->isVisible());
        QVERIFY(form->isMinimized());
    }
    // A left click on the icon: the press does nothing, the release shows the window.
    const std::uint32_t message = form->TrayIcon->CallbackMessage();
    form->TrayIcon->TrayWndProc(message, 0x0201);
    // Written as one condition to suit both rows: after the press the window is still hidden in
    // the one and still minimised in the other.
    QCOMPARE(form->isVisible() && !form->isMinimized(), false);
    form->TrayIcon->TrayWndProc(message, 0x0202);
    QVERIFY(form->isVisible());
    QVERIFY(!form->isMinimized());
}

void MainFormTest::theMinimiseBoxHidesToTheTrayWhereThereIsOne() {
    suite::ui::TTrayIcon::SetNotificationAreaForTests(true);
    start();
    form->setWindowState(Qt::WindowMinimized);
    // Polled instead of checked at once, because hiding may follow the change of window state only
    // after further events have been handled.
    QTRY_VERIFY(!form->isVisible());
    form->TrayIcon->TrayWndProc(form->TrayIcon->CallbackMessage(), 0x0202);
    QVERIFY(form->isVisible());
    QVERIFY(!form->isMinimized());
}

void MainFormTest::theTrayMenuOffersItsEightEntries() {
    suite::ui::TTrayIcon::SetNotificationAreaForTests(true);
    start();
    QStringList items;
    for (QAction* action : form->PopupMenu1->actions())
        items << (action->isSeparator() ? QStringLiteral("-") : action->text());
    QCOMPARE(items, (QStringList{"&Open", "-", "About...", "Setup...", "Go to webpage", "Email me",
                                 "-", "&Quit"}));
    QCOMPARE(form->PopupMenu1->defaultAction(), form->PopupMenu1->actions().front());
    QVERIFY(form->PopupMenu1->actions().front()->font().bold());

    form->TrayIcon->TrayWndProc(form->TrayIcon->CallbackMessage(), 0x0205);
    // The menu has to open without blocking, or the call above would not return. It is closed
    // again before its entries are triggered directly.
    QTRY_VERIFY(form->PopupMenu1->isVisible());
    form->PopupMenu1->close();

    // The index counts separators as well: 0 is Open, 1 a separator, 2 About, 3 Setup, 4 the
    // webpage and 5 the mail entry.
    form->PopupMenu1->actions()[5]->trigger();
    QCOMPARE(t->opened.back(), QUrl(QStringLiteral("mailto:") + QString::fromLatin1(MailAddress)));
    // The steps given to WhenModalShown run only if the dialog appears. Without the flag, a menu
    // entry that opened nothing would pass unnoticed.
    bool setupShown = false;
    testsupport::WhenModalShown<TSetupForm>([&](TSetupForm& setup) {
        setupShown = true;
        setup.reject();
    });
    form->PopupMenu1->actions()[3]->trigger();
    QVERIFY(setupShown);
}

void MainFormTest::setupCancelLeavesTheFileAndTheWindowAsTheyWere() {
    t->MakeGame();
    // The settings are written out first, so that there is a file whose bytes can be compared
    // after the dialog has been cancelled.
    QVERIFY(WriteSettings(t->program.settings, t->program.files.settingsFile,
                          t->program.files.programFile)
                .ok());
    const std::string file = ReadFile(t->program.files.settingsFile);
    start();
    // A copy taken before the dialog opens. Together with the two colours below it is what the
    // window has to match afterwards.
    const Settings settings = t->program.settings;
    const QColor ground = form->FunName->palette().color(QPalette::Base);
    const QColor code = form->Edit1->palette().color(QPalette::Text);

    bool shown = false;
    testsupport::WhenModalShown<TSetupForm>([&](TSetupForm& setup) {
        shown = true;
        setup.CheckBox1->setChecked(true);
        setup.CheckBox2->setChecked(true);
        setup.Edit2->setText(QStringLiteral("+set r_fullscreen 0"));
        // Each picker takes the answer set just before its button is clicked, so the pairs must
        // stay together. Button2 at the end cancels the dialog with all these changes pending.
        FileDialog::setNextFileName(Q(t->dir / "elsewhere" / "ioquake3.x86_64"));
        QTest::mouseClick(setup.SpeedButton5, Qt::LeftButton);
        suite::ui::ColorDialog::setNextColor(QColor(255, 0, 0));
        QTest::mouseClick(setup.SpeedButton9, Qt::LeftButton);
        suite::ui::ColorDialog::setNextColor(QColor(0, 0, 255));
        QTest::mouseClick(setup.SpeedButton10, Qt::LeftButton);
        QTest::mouseClick(setup.Button2, Qt::LeftButton);
    });
    QTest::mouseClick(form->Button1, Qt::LeftButton);
    QVERIFY(shown);
    QCOMPARE(ReadFile(t->program.files.settingsFile), file);
    QVERIFY(t->program.settings == settings); // the picker's folders too
    QCOMPARE(form->FunName->palette().color(QPalette::Base), ground);
    QCOMPARE(form->Edit1->palette().color(QPalette::Text), code);
}

void MainFormTest::aBackgroundPictureIsTiledUntilItIsCleared() {
    // The picture is 100 pixels square. The point (3, 3) lies in the first tile, while (405, 230)
    // lies in the fifth across and the third down, and is red only if the picture is repeated in
    // both directions.
    QImage tile(100, 100, QImage::Format_RGB32);
    tile.fill(QColor(200, 0, 0));
    const fs::path picture = t->dir / "tile.bmp";
    QVERIFY(tile.save(Q(picture), "BMP"));
    t->program.settings.BackgroundImage = picture.string();
    start();
    QVERIFY(form->HasBackground);
    QCOMPARE(form->grab().toImage().pixelColor(3, 3), QColor(200, 0, 0));
    QCOMPARE(form->grab().toImage().pixelColor(405, 230), QColor(200, 0, 0));

    testsupport::WhenModalShown<TSetupForm>([&](TSetupForm& setup) {
        setup.PageControl1->setCurrentIndex(TSetupForm::StylePage);
        setup.Edit13->clear();
        QTest::mouseClick(setup.Button1, Qt::LeftButton);
    });
    QTest::mouseClick(form->Button1, Qt::LeftButton);
    QVERIFY(!form->HasBackground);
    QVERIFY(form->grab().toImage().pixelColor(3, 3) != QColor(200, 0, 0));
    QVERIFY(t->Boxes().isEmpty());

    // A file that is there but is no picture is told.
    const fs::path damaged = t->dir / "damaged.bmp";
    // Begins with the two letters a BMP file begins with, but no valid header follows, so the file
    // can be read and yet not decoded.
    WriteFile(damaged, "BM not a picture");
    testsupport::WhenModalShown<TSetupForm>([&](TSetupForm& setup) {
        setup.Edit13->setText(Q(damaged));
        QTest::mouseClick(setup.Button1, Qt::LeftButton);
    });
    MessageBox::setNextAnswer(QMessageBox::Ok);
    QTest::mouseClick(form->Button1, Qt::LeftButton);
    QVERIFY(!form->HasBackground);
    QCOMPARE(MessageBox::history().size(), size_t(1));
    QCOMPARE(MessageBox::history().front().icon, QMessageBox::Critical);
    QVERIFY2(t->Boxes().front().startsWith(QStringLiteral("Cannot open file ") + Q(damaged) +
                                           QStringLiteral(": ")),
             qPrintable(t->Boxes().front()));
}

void MainFormTest::f9OpensTheLauncher() {
    start();
    // Stays empty if no launcher appears, in which case the comparison at the end fails.
    QString caption;
    testsupport::WhenModalShown<TLaunchForm>([&](TLaunchForm& launch) {
        caption = launch.windowTitle();
        launch.reject();
    });
    QTest::keyClick(form->FunName, Qt::Key_F9);
    QCOMPARE(caption, QStringLiteral("Launch Quake3 - Chromatag"));
}

void MainFormTest::everyCommandIsReachedByTheKeyboard() {
    start();
    // The order in which Tab goes on from the editor. The code box and the disabled controls for
    // the animated name are not in it, so a new control that takes the focus has to be added here.
    QList<QWidget*> commands{form->Button1, form->Button2, form->Button3,
                             form->Button4, form->Button5, form->Label1};
    for (QFrame* panel : form->ColorPanels)
        commands << panel;
    QCOMPARE(chromatag::testing::TabStops(form->FunName), commands);
    for (QWidget* command : commands)
        QVERIFY2(!chromatag::testing::SpokenName(command).isEmpty(),
                 qPrintable(command->objectName()));
    QCOMPARE(chromatag::testing::SpokenName(form->ColorPanels[Magenta]), QStringLiteral("Magenta"));
    // Screen readers know the panels for buttons and the title for a link, and can press them;
    // the animated-name controls, which show no caption of their own, by their labels.
    QAccessibleInterface* magenta =
        QAccessible::queryAccessibleInterface(form->ColorPanels[Magenta]);
    QCOMPARE(magenta->role(), QAccessible::Button);
    QVERIFY(magenta->actionInterface()->actionNames().contains(
        QAccessibleActionInterface::pressAction()));
    QCOMPARE(chromatag::testing::SpokenName(form->CheckBox1), QStringLiteral("Animated Name"));
    QCOMPARE(chromatag::testing::SpokenName(form->ListBox1), QStringLiteral("Edit Name No."));
    form->FunName->setFocus(Qt::TabFocusReason);
    // Pressing through the accessibility interface must do what a click does: the next letter
    // typed takes the panel's colour.
    magenta->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    type("x");
    QCOMPARE(form->FunName->textColor(),
             form->ColorPanels[Magenta]->palette().color(QPalette::Window));
    // Removes the "x", which would otherwise appear in the code checked below.
    form->FunName->clear();

    // Space on a panel colours what is typed next, as a click does; Enter shows the FunCode.
    form->ColorPanels[Red]->setFocus(Qt::TabFocusReason);
    QTest::keyClick(form->ColorPanels[Red], Qt::Key_Space);
    form->FunName->setFocus(Qt::TabFocusReason);
    type("ab");
    QTest::keyClick(form->FunName, Qt::Key_Return);
    QCOMPARE(form->FunCode(), E + "1ab" + E + "7");
    QCOMPARE(form->FunName->document()->blockCount(), 1);

    // The title opens the makers' page while it is the link, and is known for a link only then.
    form->Timer1->stop();
    QAccessibleInterface* title = QAccessible::queryAccessibleInterface(form->Label1);
    form->Label1->setFocus(Qt::TabFocusReason);
    QTest::keyClick(form->Label1, Qt::Key_Return);
    QVERIFY(t->opened.empty());
    QCOMPARE(title->role(), QAccessible::StaticText);
    form->ChangeTitle();
    // The same interface object as before the toggle, so the role has to be worked out at each
    // query and not kept from when the object was made.
    QCOMPARE(title->role(), QAccessible::Link);
    QTest::keyClick(form->Label1, Qt::Key_Return);
    QCOMPARE(t->opened, std::vector<QUrl>{QUrl(QString::fromLatin1(WebPage))});
    testsupport::SaveScreenshot(*form, "chromatag-main-form-keyboard");
}

void MainFormTest::theWindowAsAUserSeesIt() {
    // Gives the window an installed game with a configuration to name, so that it is checked and
    // pictured with that line filled in.
    WriteFile(t->MakeGame() + "baseq3/q3config.cfg", "");
    start();
    QCOMPARE(form->windowTitle(), QStringLiteral("Chromatag 1.0"));
    QCOMPARE(form->width(), 411);
    // Direct children only, because their geometry is in the window's own coordinates. Children
    // that are windows themselves, such as menus, are placed in screen coordinates and are left
    // out.
    for (const QWidget* control : form->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!control->isWindow() && control->isVisible())
            QVERIFY2(form->rect().contains(control->geometry()), qPrintable(control->objectName()));
    QVERIFY(form->FunName->hasFocus());
    QStringList captions;
    for (QPushButton* button :
         {form->Button1, form->Button2, form->Button3, form->Button4, form->Button5})
        captions << button->text();
    QCOMPARE(captions, (QStringList{"Setup", "Save", "About", "Open", "Quit"}));
    QStringList hints;
    for (QFrame* panel : form->ColorPanels)
        hints << panel->toolTip();
    // The same order as the Panel values, which ties each number used by click() to the colour the
    // user sees.
    QCOMPARE(hints,
             (QStringList{"Black", "Red", "Green", "Yellow", "Blue", "Cyan", "Magenta", "White"}));
    click(Red);
    type("Chr");
    click(Yellow);
    type("oma");
    click(Blue);
    type("tag");
    // Converts the name, so that the picture also shows the finished code.
    QTest::mouseClick(form->Edit1, Qt::LeftButton);
    testsupport::SaveScreenshot(*form, "chromatag-main-form");
}

// Supplies main() with the application object and runs the slots. The class is declared in a
// source file and not in a header, so the output of moc has to be included after it.
QTEST_MAIN(MainFormTest)
#include "MainFormTest.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
// The name writer's dialog, clicked and typed into as a user would, with the three target files
// in a fresh folder that is the current folder for each test.

#include "nickset/ui/NicksetDlg.h"

#include "nickset/ui/AboutDlg.h"
#include "platform/testsupport/Screenshot.h"
#include "platform/testsupport/TestSupport.h"
#include "platform/ui/Dialogs.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <memory>

namespace fs = std::filesystem;
using nickset::ui::CNicksetDlg;
using suite::ui::MessageBox;
using testsupport::ReadFile;
using testsupport::WriteFile;

namespace {

// Drives the real CNicksetDlg with synthetic clicks and keys, then compares the target files byte
// for byte. Before each test, and each data row, init builds a temporary home, a current folder
// with two config files holding this text, and a visible dialog; cleanup takes them down again. A
// button click runs the save to its end, so the file and the message box history can be checked on
// the next line. The about test differs: its menu and box block, so a timer has to act while they
// run.
const std::string Original = "unbindall\r\nseta name \"Player\"\r\n";

} // namespace

class NicksetDlgTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void colourCodesThenSaveAppendTheExactRecord();
    // Qt Test pairs this slot with the one named without _data and runs that test once per row.
    void lastLineWithAndWithoutLineEnd_data();
    void lastLineWithAndWithoutLineEnd();
    void twoSavesInARowFollowOneAnother();
    void aMissingFileIsNotCreatedAndGetsTheErrorBox();
    void aFileOnlyAnEnginesHomeFolderHoldsIsWrittenThereAndNamed();
    void aColourButtonAppendsBehindASelection();
    void aLongNameIsKeptWhole();
    void theFileIsFoundWhateverItsLetterCase();
    void umlautsReachTheFileAsSingleBytes();
    void closingWritesNothing_data();
    void closingWritesNothing();
    void enterOnAFocusedButtonPressesIt();
    void tabOrderAndFirstFocus();
    void aboutEntryOpensInfoUeberNickset();

private:
    // Kept out of the private slots, because Qt Test would run a helper declared there as a test
    // of its own.
    void showDialog();
    QPushButton* button(int id) { return dialog->button(id); }

    // Declared in setup order, so implicit destruction would also run backwards: dialog, current
    // folder, temporary folder, home.
    std::unique_ptr<testsupport::IsolatedHome> home;
    std::unique_ptr<testsupport::TempDir> dir;
    std::unique_ptr<testsupport::ScopedCurrentDir> here;
    std::unique_ptr<CNicksetDlg> dialog;
};

void NicksetDlgTest::init() {
    home = std::make_unique<testsupport::IsolatedHome>();
    dir = std::make_unique<testsupport::TempDir>();
    // The dialog's save targets are relative to the current folder, so this switch has to come
    // before a save is clicked.
    here = std::make_unique<testsupport::ScopedCurrentDir>(dir->path());
    fs::create_directories(dir->path() / "baseq3");
    // demoq3 stays without a q3config.cfg, which the missing-file test relies on.
    fs::create_directories(dir->path() / "demoq3");
    WriteFile(dir->path() / "q3config.cfg", Original);
    WriteFile(dir->path() / "baseq3" / "q3config.cfg", Original);
    // The history is shared by all tests through static calls; leftover boxes would spoil the
    // checks for an empty history or exactly one box.
    MessageBox::clearHistory();
    showDialog();
}

// Undoes init in reverse: the dialog goes first, and the current folder is left before that folder
// is removed.
void NicksetDlgTest::cleanup() {
    dialog.reset();
    here.reset();
    dir.reset();
    home.reset();
}

void NicksetDlgTest::showDialog() {
    dialog = std::make_unique<CNicksetDlg>();
    dialog->show();
    dialog->activateWindow();
    // The focus tests need an active window, since QApplication::focusWidget() returns null while
    // the application has none. On failure QVERIFY leaves just this helper, so it stands last here
    // and in init.
    QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
}

void NicksetDlgTest::colourCodesThenSaveAppendTheExactRecord() {
    QTest::keyClicks(dialog->m_name, "abc");
    // Ids 1004 to 1010 stand for the digits 1 to 7, so 1004 appends ^1 and 1010 appends ^7.
    QTest::mouseClick(button(1004), Qt::LeftButton); // ROT
    QTest::mouseClick(button(1010), Qt::LeftButton); // WEISS
    QCOMPARE(dialog->m_name->text(), QStringLiteral("abc^1^7"));
    testsupport::SaveScreenshot(*dialog, "nickset-main");

    QTest::mouseClick(button(1003), Qt::LeftButton); // baseq3
    const std::string after = ReadFile(dir->path() / "baseq3" / "q3config.cfg");
    // The 20 bytes are 11 for seta name and the opening quote, 7 for abc^1^7, and 2 for the
    // closing quote and semicolon. No line end follows the record.
    QCOMPARE(after.size(), Original.size() + 20);
    QCOMPARE(after, Original + "seta name \"abc^1^7\";");
    // The other two files are not touched, nothing is shown, and the name stays.
    QCOMPARE(ReadFile(dir->path() / "q3config.cfg"), Original);
    QVERIFY(MessageBox::history().empty());
    QCOMPARE(dialog->m_name->text(), QStringLiteral("abc^1^7"));
    QVERIFY(dialog->isVisible());
}

void NicksetDlgTest::lastLineWithAndWithoutLineEnd_data() {
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");
    QTest::newRow("line end") << QByteArray("bind q quit\r\n")
                              << QByteArray("bind q quit\r\nseta name \"Neo\";");
    // An unfinished last line is closed with CR LF first; otherwise the record would run into the
    // quit command. The empty file below gets no such line end.
    QTest::newRow("no line end") << QByteArray("bind q quit")
                                 << QByteArray("bind q quit\r\nseta name \"Neo\";");
    QTest::newRow("empty file") << QByteArray("") << QByteArray("seta name \"Neo\";");
}

void NicksetDlgTest::lastLineWithAndWithoutLineEnd() {
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    // Replaces the text from init while the dialog is already open; the save works on the file as
    // it is at the click.
    WriteFile(dir->path() / "q3config.cfg", before.toStdString());
    QTest::keyClicks(dialog->m_name, "Neo");
    QTest::mouseClick(button(1001), Qt::LeftButton);
    QCOMPARE(QByteArray::fromStdString(ReadFile(dir->path() / "q3config.cfg")), after);
}

void NicksetDlgTest::twoSavesInARowFollowOneAnother() {
    QTest::keyClicks(dialog->m_name, "x");
    QTest::mouseClick(button(1001), Qt::LeftButton);
    QTest::mouseClick(button(1001), Qt::LeftButton);
    // The first record leaves the file without a line end, yet the second follows directly. After
    // a closing semicolon no CR LF is put in, unlike after "bind q quit".
    QCOMPARE(ReadFile(dir->path() / "q3config.cfg"), Original + "seta name \"x\";seta name \"x\";");
}

void NicksetDlgTest::aMissingFileIsNotCreatedAndGetsTheErrorBox() {
    QTest::keyClicks(dialog->m_name, "abc");
    // Has to be set before the click, because OnSave shows the box from inside the click handler.
    MessageBox::setNextAnswer(QMessageBox::Ok);
    QTest::mouseClick(button(1002), Qt::LeftButton); // demoq3 has no q3config.cfg

    QVERIFY(!fs::exists(dir->path() / "demoq3" / "q3config.cfg"));
    // QCOMPARE returns from the test on a mismatch, so front() below is not reached with an empty
    // history.
    QCOMPARE(MessageBox::history().size(), size_t(1));
    const MessageBox::Shown& box = MessageBox::history().front();
    QCOMPARE(box.icon, QMessageBox::Critical);
    QCOMPARE(box.caption, QStringLiteral("Nickset"));
    QVERIFY2(box.text.contains(QStringLiteral("demoq3")) &&
                 box.text.contains(QStringLiteral("q3config.cfg")),
             qPrintable(box.text));
    QVERIFY2(box.text.contains(QStringLiteral("No such file or directory")), qPrintable(box.text));
    QCOMPARE(dialog->m_name->text(), QStringLiteral("abc"));
    QVERIFY(dialog->isVisible());
}

void NicksetDlgTest::aFileOnlyAnEnginesHomeFolderHoldsIsWrittenThereAndNamed() {
    const fs::path config = home->home() / ".q3a" / "baseq3" / "q3config.cfg";
    fs::create_directories(config.parent_path());
    WriteFile(config, Original);
    // With the local copy gone, the save falls back to the file under the home folder. Had it
    // stayed, the name would go there and no box would appear, as in the first test.
    fs::remove(dir->path() / "baseq3" / "q3config.cfg");
    QTest::keyClicks(dialog->m_name, "Neo");
    MessageBox::setNextAnswer(QMessageBox::Ok);
    QTest::mouseClick(button(1003), Qt::LeftButton); // baseq3
    QCOMPARE(ReadFile(config), Original + "seta name \"Neo\";");
    QVERIFY(!fs::exists(dir->path() / "baseq3" / "q3config.cfg"));
    QCOMPARE(MessageBox::history().size(), size_t(1));
    QCOMPARE(MessageBox::history().front().icon, QMessageBox::Information);
    // The missing file is named with a backslash, as on the button, while the written one appears
    // with its full path.
    QCOMPARE(MessageBox::history().front().text,
             QStringLiteral("Im aktuellen Ordner gibt es kein baseq3\\q3config.cfg. Der Name steht "
                            "jetzt in ") +
                 QString::fromStdString(config.string()) +
                 QStringLiteral(": dort liest ioquake3 ihn."));
}

void NicksetDlgTest::aColourButtonAppendsBehindASelection() {
    QTest::keyClicks(dialog->m_name, "abcdef");
    dialog->m_name->setSelection(1, 3); // "bcd", caret inside the name
    QVERIFY(dialog->m_name->hasSelectedText());
    QTest::mouseClick(button(1009), Qt::LeftButton); // LILA
    // OnColour rebuilds the whole text and ignores caret and selection. Inserting at the caret
    // would give abcd^6ef, replacing the selection a^6ef.
    QCOMPARE(dialog->m_name->text(), QStringLiteral("abcdef^6"));
}

void NicksetDlgTest::aLongNameIsKeptWhole() {
    // Longer than QLineEdit's default limit of 32767 characters, so the name would be cut if the
    // dialog did not raise the maximum length.
    const QString name(40000, QLatin1Char('a'));
    dialog->m_name->setText(name);                   // as pasted
    QTest::mouseClick(button(1004), Qt::LeftButton); // ROT
    QCOMPARE(dialog->m_name->text(), name + QStringLiteral("^1"));
    QTest::mouseClick(button(1001), Qt::LeftButton);
    QCOMPARE(ReadFile(dir->path() / "q3config.cfg"),
             Original + "seta name \"" + name.toStdString() + "^1\";");
}

void NicksetDlgTest::theFileIsFoundWhateverItsLetterCase() {
    // Leaves BaseQ3 as the one candidate. The final check needs a case-sensitive file system, as
    // elsewhere baseq3 would be found to exist.
    fs::remove_all(dir->path() / "baseq3");
    fs::create_directories(dir->path() / "BaseQ3");
    WriteFile(dir->path() / "BaseQ3" / "Q3Config.cfg", Original);
    QTest::keyClicks(dialog->m_name, "abc");
    QTest::mouseClick(button(1003), Qt::LeftButton);
    QVERIFY(MessageBox::history().empty());
    QCOMPARE(ReadFile(dir->path() / "BaseQ3" / "Q3Config.cfg"), Original + "seta name \"abc\";");
    QVERIFY(!fs::exists(dir->path() / "baseq3"));
}

void NicksetDlgTest::umlautsReachTheFileAsSingleBytes() {
    QTest::keyClicks(dialog->m_name, QStringLiteral("GRÜN"));
    QTest::mouseClick(button(1005), Qt::LeftButton); // GRÜN
    QTest::mouseClick(button(1001), Qt::LeftButton);
    // Ü is the single byte DC in code page 1252 but two bytes in UTF-8. The hex escape ends before
    // N because N is no hex digit.
    QCOMPARE(ReadFile(dir->path() / "q3config.cfg"), Original + "seta name \"GR\xDCN^2\";");
}

void NicksetDlgTest::closingWritesNothing_data() {
    QTest::addColumn<int>("how");
    QTest::addColumn<int>("result");
    // Enter reaches OnOK and so accept, whereas Escape and the close box end in QDialog's reject.
    QTest::newRow("Enter in the name field") << 0 << int(QDialog::Accepted);
    QTest::newRow("Escape") << 1 << int(QDialog::Rejected);
    QTest::newRow("close box") << 2 << int(QDialog::Rejected);
}

void NicksetDlgTest::closingWritesNothing() {
    QFETCH(int, how);
    QFETCH(int, result);
    QTest::keyClicks(dialog->m_name, "abc");
    // The spy records from its creation on, so it has to exist before the dialog is closed.
    QSignalSpy finished(dialog.get(), &QDialog::finished);
    if (how == 0) QTest::keyClick(dialog->m_name, Qt::Key_Return);
    if (how == 1) QTest::keyClick(dialog->m_name, Qt::Key_Escape);
    if (how == 2) dialog->close();

    QCOMPARE(finished.count(), 1);
    QCOMPARE(dialog->result(), result);
    QVERIFY(!dialog->isVisible());
    QCOMPARE(ReadFile(dir->path() / "q3config.cfg"), Original);
    QCOMPARE(ReadFile(dir->path() / "baseq3" / "q3config.cfg"), Original);
    QVERIFY(MessageBox::history().empty());
}

void NicksetDlgTest::enterOnAFocusedButtonPressesIt() {
    QTest::keyClicks(dialog->m_name, "abc");
    QTest::keyClick(dialog->m_name, Qt::Key_Tab); // to button 1001
    // The tab chain follows the button map, which is sorted by id, so 1001 comes right after the
    // name field.
    QCOMPARE(QApplication::focusWidget(), button(1001));
    QTest::keyClick(button(1001), Qt::Key_Return);
    QCOMPARE(ReadFile(dir->path() / "q3config.cfg"), Original + "seta name \"abc\";");
    QVERIFY(dialog->isVisible());
}

void NicksetDlgTest::tabOrderAndFirstFocus() {
    const std::vector<int> order{1001, 1002, 1003, 1004, 1005, 1006, 1007, 1008, 1009, 1010};
    // Checked before and after the tour, because a button with autoDefault on becomes the default
    // when it gets focus, and Enter would then press it.
    auto noDefault = [&] {
        return std::none_of(order.begin(), order.end(),
                            [&](int id) { return button(id)->isDefault(); });
    };
    QCOMPARE(QApplication::focusWidget(), dialog->m_name);
    QVERIFY(noDefault());
    for (int id : order) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), button(id));
    }
    // The tenth button, 1010, closes the circle: one more Tab leads back to the name field.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), dialog->m_name);
    // Back in the name field Enter closes the dialog again rather than pressing a button.
    QVERIFY(noDefault());
}

void NicksetDlgTest::aboutEntryOpensInfoUeberNickset() {
    QCOMPARE(dialog->m_aboutEntry->text(), QStringLiteral("Inf&o über Nickset..."));
    // Filled inside the timer handler and checked after the event returns. The about box is a
    // local of OnSysCommand and gone by then, and a failing QCOMPARE in the lambda would leave
    // just the lambda.
    bool entryInMenu = false;
    QString caption;
    QString version;
    bool okIsDefault = false;
    // The context menu and the about box run their own loops: a timer plays the user inside
    // them, choosing the entry by its mnemonic and closing the box with OK.
    QTimer user;
    connect(&user, &QTimer::timeout, this, [&] {
        // Each tick looks at what is open now: the about box if it is modal, otherwise the popup
        // menu.
        if (auto* about =
                qobject_cast<nickset::ui::CAboutDlg*>(QApplication::activeModalWidget())) {
            caption = about->windowTitle();
            version = about->m_version->text();
            okIsDefault = about->m_ok->isDefault();
            testsupport::SaveScreenshot(*about, "nickset-about");
            QTest::mouseClick(about->m_ok, Qt::LeftButton);
        } else if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            entryInMenu = menu->actions().contains(dialog->m_aboutEntry);
            // Without the entry no box can follow, so the menu is closed to end its loop;
            // otherwise the test would hang.
            if (!entryInMenu) {
                menu->close();
                return;
            }
            // From outside this handler: the box the key opens needs this timer again.
            QTimer::singleShot(0, menu, [menu] { QTest::keyClick(menu, Qt::Key_O); });
        }
    });
    // Has to run before the event is sent, since sendEvent does not return until the menu and the
    // box it opens have closed.
    user.start(10);
    const QPoint inside(5, 5); // on the dialog itself, away from every control
    QContextMenuEvent rightClick(QContextMenuEvent::Mouse, inside, dialog->mapToGlobal(inside));
    QApplication::sendEvent(dialog.get(), &rightClick);
    user.stop();

    QVERIFY(entryInMenu);
    QCOMPARE(caption, QStringLiteral("Info über Nickset"));
    QCOMPARE(version, QStringLiteral("Nickset Version 1.0"));
    QVERIFY(okIsDefault);
    QVERIFY(dialog->isVisible());
    // The box has ended its modal loop and the main dialog is still there, so OK closed the about
    // box alone.
    QVERIFY(QApplication::activeModalWidget() == nullptr);
}

QTEST_MAIN(NicksetDlgTest)
#include "NicksetDlgTest.moc"

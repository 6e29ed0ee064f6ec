// SPDX-License-Identifier: GPL-3.0-or-later
// gamerack's main window, clicked and typed into as a user would, on a key file in an isolated
// config folder; the locate dialog and the boxes are answered through their seam, and the game
// is a script in a folder whose name has blanks, started for real.

#include "gamerack/tests/ui/Driver.h"
#include "gamerack/ui/Look.h"
#include "gamerack/ui/Unit1.h"
#include "gamerack/ui/Unit2.h"
#include "gamerack/ui/Unit3.h"
#include "platform/KeyStore.h"
#include "platform/testsupport/Screenshot.h"
#include "platform/testsupport/TestSupport.h"
#include "platform/testsupport/WhenShown.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/TrayIcon.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAction>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <csignal>
#include <map>
#include <memory>
#include <tuple>

namespace fs = std::filesystem;
using gamerack::testing::StoreFile;
using gamerack::ui::Tmain;
using suite::ui::FileDialog;
using suite::ui::MessageBox;
using suite::ui::TTrayIcon;
using testsupport::WhenShown;

namespace {

// Checks the main window against its key file: a slot writes a store, starts the window in this
// process, works its rows, and reads either the widgets or the store written back. Destroying the
// window is what saves the rows, so slots reset main before they read the saved texts, and cleanup
// destroys it while its folders still exist. Answers to boxes and to the locate dialog are queued
// before the step that asks for them. The two SIGTERM slots start the real program as a child
// process instead.
QString Q(const fs::path& path) {
    return QString::fromStdString(path.string());
}

// Put in front of a store's other values so that Start opens no locate dialog. Without a key file
// the window asks for the game at once, and a slot would have to queue an answer.
const std::string NotFirstRun = "\"firstrun\"=\"false\"\r\n";

// Starts the real program offscreen and asks it to end by SIGTERM while it starts (the request
// is held until the program can end in order); it must end normally, with status 0.
void EndBySigtermWhileStarting(QProcess& program) {
    // The child inherits this process's environment with only the platform plugin replaced, so it
    // needs no display.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    program.setProcessEnvironment(environment);
    // This runs in the child between fork and exec, where only async-signal-safe calls are
    // allowed. The blocked mask survives exec, so a SIGTERM that arrives before the program is
    // ready for it stays pending instead of killing it by the default action.
    program.setChildProcessModifier([] {
        sigset_t term;
        sigemptyset(&term);
        sigaddset(&term, SIGTERM);
        ::sigprocmask(SIG_BLOCK, &term, nullptr);
    });
    program.start(QStringLiteral(GAMERACK_PROGRAM), {});
    // processId is 0 until the process has started, and kill with 0 would signal the test's own
    // process group, so this check has to come before the kill.
    QVERIFY(program.waitForStarted());
    ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
    QVERIFY(program.waitForFinished(30000));
    // A process that dies of the signal reports CrashExit. NormalExit shows that the program took
    // the request and ended by itself.
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
}

} // namespace

// A slot whose name ends in _data supplies table rows to the slot of the same name without that
// ending. Each table row runs as a test of its own, with init before it and cleanup after it, so
// rows share no store and no window.
class MainWindowTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void theFirstStartAsksOnceAndNeverAgain();
    void theFirstStartStoresThePickedGame();
    void onlyTrueIsTheFirstRun_data();
    void onlyTrueIsTheFirstRun();
    void quittingRightAfterTheFirstStartWritesAllThirtyValues();
    void theWindowGoesWhereTheStoreSays_data();
    void theWindowGoesWhereTheStoreSays();
    void aTypedCommandSurvivesARestart();
    void untouchedTextsInAnotherEncodingGoBackUnchanged();
    void aDwordMod3StopsTheLoadAtSlot3();
    void aDamagedStoreIsOfferedToBeSetAsideAndKeptWhenDeclined();
    void aDamagedStoreSetAsideStartsAnEmptyTable();
    void aDamagedStoreSetAsideAtTheEndKeepsWhatWasTyped();
    void twoCopiesKeepEachOthersChanges();
    void browseThenCancelEmptiesTheCommand();
    void browseOkWithAnEmptyFolderIsLikeCancel();
    void browseOkComposesTheCommand();
    void theCloseBoxOnTheFirstBrowseKeepsTheFlagSet();
    void aGamePathOfAnotherTypeStopsBrowseAfterTheName();
    void browseOffersTheGamesModFolders();
    void setupChangesNoRowButTheNextBrowse();
    void playStartsTheGameInAFolderWithBlanks();
    void playHidesTheFirstRowOnlyWithANotificationArea_data();
    void playHidesTheFirstRowOnlyWithANotificationArea();
    void playOnACommandThatNamesNoProgramSaysSo();
    void theTrayIconAndItsMenu();
    void tabReachesEveryCommandRowByRow();
    void theKeyboardRunsEveryCommand();
    void sigtermSavesTheRows();
    void sigtermWithAStoreThatCannotBeWrittenTellsStandardErrorAndEnds();

private:
    std::unique_ptr<Tmain> Start();
    void Restart();
    std::map<std::string, std::string> StoredTexts();
    void BrowseRow(int n, std::function<void(gamerack::ui::Taddmod&)> act);

    std::unique_ptr<testsupport::IsolatedHome> home;
    std::unique_ptr<testsupport::TempDir> gameFolder; // holds "Quake III Arena"
    // An empty folder that serves as the current folder during a slot, apart from the game's own
    // folder, so that a test can tell in which of the two the game was started.
    std::unique_ptr<testsupport::TempDir> current;
    // Has to go before the folder it points into, so that the process has left that folder when it
    // is removed.
    std::unique_ptr<testsupport::ScopedCurrentDir> here;
    fs::path game;   // the engine script
    fs::path output; // where it writes its arguments and folder
    std::unique_ptr<Tmain> main;
};

void MainWindowTest::init() {
    home = std::make_unique<testsupport::IsolatedHome>();
    gameFolder = std::make_unique<testsupport::TempDir>();
    current = std::make_unique<testsupport::TempDir>();
    // The process moves into the empty folder before any window exists, so whatever a window
    // starts inherits it.
    here = std::make_unique<testsupport::ScopedCurrentDir>(current->path());
    const fs::path folder = gameFolder->path() / "Quake III Arena";
    fs::create_directories(folder / "baseq3");
    game = folder / "quake3";
    output = folder / "started.txt";
    // The script cuts the last slash and what follows off its own path to find its folder, then
    // writes the working folder and one argument per line to started.tmp. The final rename makes
    // started.txt appear complete, so a test that waits for the file to exist never reads half of
    // it.
    testsupport::WriteFile(game, "#!/bin/sh\n"
                                 "d=\"${0%/*}\"\n"
                                 "{ pwd; printf '%s\\n' \"$@\"; } > \"$d/started.tmp\"\n"
                                 "mv \"$d/started.tmp\" \"$d/started.txt\"\n");
    // A newly written file has no execute permission, and the system would refuse to start it.
    fs::permissions(game, fs::perms::owner_exec, fs::perm_options::add);
    // The histories belong to the classes and not to a window, so entries of an earlier slot would
    // spoil checks such as "exactly one box was shown".
    MessageBox::clearHistory();
    FileDialog::clearHistory();
    // Slots start without a notification area whatever the desktop offers. A slot that needs one
    // sets it before Start, since the window's type already depends on it then.
    TTrayIcon::SetNotificationAreaForTests(false);
}

void MainWindowTest::cleanup() {
    // Comes first because it can still write the store and ask questions, which needs the folders
    // and the seams in place. Where a slot has already destroyed its window, this does nothing.
    main.reset();
    // An empty optional ends the override, so no forced answer outlives the slot.
    TTrayIcon::SetNotificationAreaForTests(std::nullopt);
    here.reset();
    current.reset();
    gameFolder.reset();
    home.reset();
}

std::unique_ptr<Tmain> MainWindowTest::Start() {
    auto window = std::make_unique<Tmain>();
    window->show();
    window->activateWindow();
    // On failure QVERIFY returns without a value, which a function that returns a pointer cannot
    // do, so the check sits in a lambda called on the spot. A failure is recorded, but the window
    // is still returned.
    [&] { QVERIFY(QTest::qWaitForWindowExposed(window.get())); }();
    return window;
}

void MainWindowTest::Restart() {
    // The old window must have written its rows before the new one reads them. Assigning Start()
    // directly would build the new window first, and it would load the store as it was before the
    // save.
    main.reset();
    main = Start();
}

// Reads the file afresh on each call, so it shows what is stored now and not what a window
// displays. A file that cannot be parsed gives an empty map, and a later at() then throws instead
// of returning a blank text.
std::map<std::string, std::string> MainWindowTest::StoredTexts() {
    std::map<std::string, std::string> texts;
    auto values = platform::ParseKeyFile(testsupport::ReadFile(StoreFile(*home)),
                                         "HKEY_CURRENT_USER\\Software\\Gamerack", "store");
    if (!values.ok()) return texts;
    // Each value is cut at its first NUL, so a stored terminator does not show up in comparisons;
    // without a NUL, find returns npos and the whole data is kept.
    for (const platform::KeyValue& value : *values)
        texts[value.name] = value.data.substr(0, value.data.find('\0'));
    return texts;
}

void MainWindowTest::BrowseRow(int n, std::function<void(gamerack::ui::Taddmod&)> act) {
    // The action is set up before the click, because the click does not return until the dialog
    // has closed. When BrowseRow returns, the row already holds its result. Rows count from 0, and
    // act must close the dialog itself.
    WhenShown(main->addmod, [this, act] { act(*main->addmod); });
    QTest::mouseClick(main->rows[size_t(n)].browse, Qt::LeftButton);
}

void MainWindowTest::theFirstStartAsksOnceAndNeverAgain() {
    // Removes the whole config folder and not just the file, so the start also has to cope with a
    // missing folder.
    fs::remove_all(home->configHome());
    FileDialog::setNextFileName(QString()); // Cancel
    main = Start();
    QCOMPARE(FileDialog::history().size(), size_t(1));
    const FileDialog::Request& asked = FileDialog::history().front();
    QCOMPARE(asked.kind, FileDialog::Kind::Open);
    QCOMPARE(asked.caption, QStringLiteral("Locate your quake3.exe or quake2.exe file"));
    // The request's folder field carries the proposed file name as well, here a bare name without
    // a path.
    QCOMPARE(asked.folder, QStringLiteral("quake3.exe"));
    QVERIFY2(asked.filter.startsWith(
                 QStringLiteral("Quake3.exe (quake3.exe);;Quake2.exe (quake2.exe);;")),
             qPrintable(asked.filter));
    // Read while the window is still open: the flag is stored during the start, not with the rows
    // at the end. A program that is cut short later therefore does not ask again.
    QCOMPARE(StoredTexts().at("firstrun"), "false");
    // Cancel leaves no value at all, not even an empty one.
    QVERIFY(!StoredTexts().contains("Quake3"));

    Restart(); // an unanswered dialog would end the test here
    QCOMPARE(FileDialog::history().size(), size_t(1));
    QVERIFY(MessageBox::history().empty());
}

void MainWindowTest::theFirstStartStoresThePickedGame() {
    FileDialog::setNextFileName(Q(game));
    main = Start();
    // The path too is in the store before the window closes.
    QCOMPARE(StoredTexts().at("Quake3"), game.string());
    // The dialog keeps the file it gave for its next use.
    FileDialog::setNextFileName(QString());
    QTest::mouseClick(main->setup_label, Qt::LeftButton);
    QCOMPARE(FileDialog::history().back().folder, Q(game));
}

// Each flag is present but differs from the lower-case word, by its capitals or by being empty,
// and none of them may count as a first start.
void MainWindowTest::onlyTrueIsTheFirstRun_data() {
    QTest::addColumn<QString>("flag");
    QTest::newRow("True") << "True";
    QTest::newRow("TRUE") << "TRUE";
    QTest::newRow("empty") << "";
}

void MainWindowTest::onlyTrueIsTheFirstRun() {
    QFETCH(QString, flag);
    gamerack::testing::WriteStore(*home, "\"firstrun\"=\"" + flag.toStdString() + "\"\r\n");
    main = Start(); // a locate dialog would be unanswered
    QVERIFY(FileDialog::history().empty());
    // The flag is left as found and not rewritten as "false".
    QCOMPARE(QString::fromStdString(StoredTexts().at("firstrun")), flag);
}

void MainWindowTest::quittingRightAfterTheFirstStartWritesAllThirtyValues() {
    fs::remove_all(home->configHome());
    FileDialog::setNextFileName(QString());
    main = Start();
    QTest::mouseClick(main->quit_label, Qt::LeftButton);
    QVERIFY(!main->isVisible());
    main.reset();
    const std::map<std::string, std::string> texts = StoredTexts();
    // Fourteen rows with a command and a name each give 28 values, and Top and Left make thirty.
    // The cancelled locate dialog adds no Quake3.
    QCOMPARE(texts.size(), size_t(31)); // the thirty and firstrun
    for (int n = 0; n < gamerack::SlotCount; ++n) {
        QCOMPARE(texts.at("mod" + std::to_string(n)), "");
        QCOMPARE(texts.at("modname" + std::to_string(n)), "");
    }
    QVERIFY(texts.contains("Top") && texts.contains("Left"));
}

// The columns follow the store's order, vertical before horizontal. In the centred case y and x
// are only placeholders, because the real numbers depend on the screen and on the window's size.
void MainWindowTest::theWindowGoesWhereTheStoreSays_data() {
    QTest::addColumn<QString>("top");
    QTest::addColumn<QString>("left");
    QTest::addColumn<int>("y");
    QTest::addColumn<int>("x");
    QTest::addColumn<bool>("centred");
    // Both prefixes mean hexadecimal: 0x64 is 6 * 16 + 4 = 100, and $20 is 2 * 16 = 32.
    QTest::newRow("hexadecimal") << "0x64"
                                 << "$20" << 100 << 32 << false;
    // Stored numbers are used as they are, even when they put the window outside the screen.
    QTest::newRow("decimal, off the screen") << "-50"
                                             << "5000" << -50 << 5000 << false;
    QTest::newRow("no number: centred") << "abc"
                                        << "" << 0 << 0 << true;
}

void MainWindowTest::theWindowGoesWhereTheStoreSays() {
    QFETCH(QString, top);
    QFETCH(QString, left);
    QFETCH(int, y);
    QFETCH(int, x);
    QFETCH(bool, centred);
    gamerack::testing::WriteStore(*home, NotFirstRun + "\"Top\"=\"" + top.toStdString() +
                                             "\"\r\n\"Left\"=\"" + left.toStdString() + "\"\r\n");
    Tmain window; // placed before it is shown
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    if (centred) {
        // Centring uses the full screen and the frame, not the client area, and whole-number
        // division: a frame 501 high on a screen of 1080 gives 579 / 2 = 289.
        y = (screen.height() - window.frameGeometry().height()) / 2;
        x = (screen.width() - window.frameGeometry().width()) / 2;
    }
    // QPoint takes the horizontal value first, so Left comes before Top here.
    QCOMPARE(window.pos(), QPoint(x, y));
}

void MainWindowTest::aTypedCommandSurvivesARestart() {
    // The 21 characters in front bring this to 40021. A QLineEdit holds 32767 by default, so the
    // end would be lost on loading if that limit were left in place.
    const std::string longCommand = "/q3/quake3 +set game " + std::string(40000, 'x');
    gamerack::testing::WriteStore(*home, NotFirstRun + "\"mod9\"=\"" + longCommand + "\"\r\n");
    main = Start();
    main->rows[5].moddir->setFocus();
    // The blanks at both ends show that nothing is trimmed on the way, and the quotes have to
    // survive the escaping in the key file.
    const QString typed = QStringLiteral("  \"%1\" +set game x +connect 10.0.0.1 ").arg(Q(game));
    QTest::keyClicks(QApplication::focusWidget(), typed);
    Restart();
    QCOMPARE(main->rows[5].moddir->text(), typed);
    QCOMPARE(main->rows[9].moddir->text().toStdString(), longCommand); // no length limit
    QVERIFY(MessageBox::history().empty());
}

void MainWindowTest::untouchedTextsInAnotherEncodingGoBackUnchanged() {
    // Windows-1252, as a key exported on Windows holds it: no UTF-8.
    const std::string name = "Caf\xE9 Quake", command = "/q3/quake3 +set game caf\xE9";
    gamerack::testing::WriteStore(*home, NotFirstRun + "\"modname0\"=\"" + name +
                                             "\"\r\n\"mod0\"=\"" + command + "\"\r\n\"mod1\"=\"" +
                                             command + "\"\r\n");
    main = Start();
    // Rows 0 and 1 start with the same command and only this one is changed, so the two checks
    // below tell an edited row from an untouched one.
    main->rows[1].moddir->setText(QStringLiteral("/q3/quake3 +set game \u00E9t\u00E9"));
    main.reset();
    QCOMPARE(StoredTexts().at("modname0"), name);
    QCOMPARE(StoredTexts().at("mod0"), command);
    QCOMPARE(StoredTexts().at("mod1"), "/q3/quake3 +set game \xC3\xA9t\xC3\xA9"); // changed: UTF-8
}

void MainWindowTest::aDwordMod3StopsTheLoadAtSlot3() {
    std::string values = NotFirstRun;
    for (int n = 0; n < gamerack::SlotCount; ++n) {
        const std::string number = std::to_string(n);
        // Only this one value has another type; the commands after it and all the names are valid,
        // so any gap in the table comes from the load stopping.
        values += n == 3 ? "\"mod3\"=dword:00000064\r\n"
                         : "\"mod" + number + "\"=\"cmd" + number + "\"\r\n";
        values += "\"modname" + number + "\"=\"name" + number + "\"\r\n";
    }
    gamerack::testing::WriteStore(*home, values);
    // Queued before Start, because the box comes up while the window is starting.
    MessageBox::setNextAnswer(QMessageBox::Ok);
    main = Start();
    QCOMPARE(MessageBox::history().size(), size_t(1));
    const MessageBox::Shown& box = MessageBox::history().front();
    QCOMPARE(box.icon, QMessageBox::Critical);
    QCOMPARE(box.caption, QStringLiteral("Gamerack"));
    QVERIFY2(box.text.contains(QStringLiteral("'mod3'")) &&
                 box.text.contains(QStringLiteral("REG_DWORD")),
             qPrintable(box.text));
    for (int n = 0; n < gamerack::SlotCount; ++n) {
        // Commands 0 to 2 were loaded before the stop. Even their names are blank, because the
        // load reads the commands ahead of the names and never got to those.
        QCOMPARE(main->rows[size_t(n)].moddir->text(),
                 n < 3 ? QStringLiteral("cmd%1").arg(n) : QString());
        QCOMPARE(main->rows[size_t(n)].modname->text(), QString());
    }
    // The rows the load never showed keep what they hold in the store.
    main.reset();
    QCOMPARE(StoredTexts().at("mod7"), "cmd7");
    QCOMPARE(StoredTexts().at("modname2"), "name2");
}

void MainWindowTest::aDamagedStoreIsOfferedToBeSetAsideAndKeptWhenDeclined() {
    // The text after mod0 has no closing quote, so the file as a whole cannot be parsed.
    const std::string damaged = gamerack::testing::StoreHead + "\"mod0\"=\"cut off\r\n";
    testsupport::WriteFile(StoreFile(*home), damaged);
    MessageBox::setNextAnswer(QMessageBox::No);
    main = Start();
    QCOMPARE(MessageBox::history().size(), size_t(1));
    const MessageBox::Shown& asked = MessageBox::history().front();
    QCOMPARE(asked.icon, QMessageBox::Warning);
    QCOMPARE(asked.buttons, QMessageBox::Yes | QMessageBox::No);
    // With No as the default, a hasty Enter changes nothing on disk.
    QCOMPARE(asked.defaultButton, QMessageBox::No);
    QVERIFY2(asked.text.startsWith(QStringLiteral("Damaged key file ") + Q(StoreFile(*home))) &&
                 asked.text.endsWith(QStringLiteral("Keep this file as it is under a new name, "
                                                    "and start with an empty table?")),
             qPrintable(asked.text));
    // An unreadable store does not count as a first start, although its firstrun flag cannot be
    // read either.
    QVERIFY(FileDialog::history().empty());
    QTest::keyClicks(main->rows[0].moddir, QStringLiteral("typed"));
    // The store is still damaged at the end, so saving the typed text raises the question a second
    // time; the answer has to be waiting before the window is destroyed.
    MessageBox::setNextAnswer(QMessageBox::No);
    main.reset(); // asked again, and declined: nothing is written
    QCOMPARE(MessageBox::history().size(), size_t(2));
    QVERIFY2(MessageBox::history().back().text.endsWith(
                 QStringLiteral("and store this table in a new one?")),
             qPrintable(MessageBox::history().back().text));
    QCOMPARE(testsupport::ReadFile(StoreFile(*home)), damaged);
    // Declining twice must leave no renamed copy behind either.
    QVERIFY(!fs::exists(StoreFile(*home).string() + ".damaged"));
}

void MainWindowTest::aDamagedStoreSetAsideStartsAnEmptyTable() {
    const std::string damaged = gamerack::testing::StoreHead + "\"mod0\"=\"cut off\r\n";
    testsupport::WriteFile(StoreFile(*home), damaged);
    // Answers are used in the order they are queued: Yes to setting the file aside, then Ok to the
    // notice that tells where it was kept.
    MessageBox::setNextAnswer(QMessageBox::Yes);
    MessageBox::setNextAnswer(QMessageBox::Ok);
    FileDialog::setNextFileName(Q(game)); // the game's path was in the damaged file
    main = Start();
    const fs::path kept = StoreFile(*home).string() + ".damaged";
    QCOMPARE(MessageBox::history().size(), size_t(2));
    QCOMPARE(MessageBox::history().back().icon, QMessageBox::Information);
    QCOMPARE(MessageBox::history().back().text,
             QStringLiteral("The damaged file was kept as %1.").arg(Q(kept)));
    QCOMPARE(testsupport::ReadFile(kept), damaged);
    // With the damaged file out of the way there is no store, so this start does count as the
    // first and asks for the game.
    QCOMPARE(FileDialog::history().size(), size_t(1));
    QCOMPARE(main->rows[0].moddir->text(), QString());
    QTest::keyClicks(main->rows[3].moddir, QStringLiteral("typed"));
    main.reset();
    QCOMPARE(StoredTexts().at("mod3"), "typed");
    QCOMPARE(StoredTexts().at("Quake3"), game.string());
    QCOMPARE(StoredTexts().size(), size_t(32)); // the thirty, firstrun and Quake3
}

void MainWindowTest::aDamagedStoreSetAsideAtTheEndKeepsWhatWasTyped() {
    gamerack::testing::WriteStore(*home, NotFirstRun + "\"mod2\"=\"kept\"\r\n");
    main = Start();
    QTest::keyClicks(main->rows[5].moddir, QStringLiteral("typed"));
    const std::string damaged = "not a key file at all";
    // The window has already loaded a good store, so the damage is met only when it saves.
    testsupport::WriteFile(StoreFile(*home), damaged); // damaged while the program ran
    MessageBox::setNextAnswer(QMessageBox::Yes);
    MessageBox::setNextAnswer(QMessageBox::Ok);
    main.reset();
    QCOMPARE(testsupport::ReadFile(StoreFile(*home).string() + ".damaged"), damaged);
    QCOMPARE(StoredTexts().at("mod5"), "typed");
    // mod2 was never edited, yet it is in the new file. With the old values out of reach, the
    // whole table is written and not just the changed rows.
    QCOMPARE(StoredTexts().at("mod2"), "kept");
}

void MainWindowTest::twoCopiesKeepEachOthersChanges() {
    gamerack::testing::WriteStore(*home, NotFirstRun + "\"Top\"=\"10\"\r\n\"Left\"=\"20\"\r\n"
                                                       "\"mod1\"=\"one\"\r\n\"mod2\"=\"two\"\r\n");
    main = Start();
    // Both windows have loaded the same store before either changes anything, so each holds the
    // other's rows in their old state.
    std::unique_ptr<Tmain> second = Start();
    // Moves the cursor to the end without selecting, so the keys that follow add to "one" and do
    // not replace it.
    main->rows[1].moddir->end(false);
    QTest::keyClicks(main->rows[1].moddir, QStringLiteral(" +edited in the first"));
    main->move(30, 40);
    // Emptying a row is a change like any other, so the second window has to store the empty text
    // over "two".
    second->rows[2].moddir->clear();
    BrowseRow(9, [](gamerack::ui::Taddmod& addmod) {
        QTest::keyClicks(addmod.modnameEdit, "Named in the first");
        QTest::keyClicks(addmod.moddirnameEdit, "x");
        QTest::mouseClick(addmod.okButton, Qt::LeftButton);
    });
    main.reset();   // the first to quit
    // This window still shows "one" in row 1 and sits at the old position. Had it written its
    // whole table, both would overwrite what the first just saved, so it may store only what
    // changed since it loaded.
    second.reset(); // the last to quit keeps what the first changed
    const std::map<std::string, std::string> texts = StoredTexts();
    QCOMPARE(texts.at("mod1"), "one +edited in the first");
    QCOMPARE(texts.at("modname9"), "Named in the first");
    QCOMPARE(texts.at("mod2"), "");
    // move takes the horizontal value first, so 40 is the Top and 30 the Left.
    QCOMPARE(texts.at("Top"), "40");
    QCOMPARE(texts.at("Left"), "30");
    QVERIFY(MessageBox::history().empty());
}

void MainWindowTest::browseThenCancelEmptiesTheCommand() {
    gamerack::testing::WriteStore(
        *home, NotFirstRun + "\"mod2\"=\"old command\"\r\n\"modname2\"=\"Old name\"\r\n");
    main = Start();
    BrowseRow(2, [](gamerack::ui::Taddmod& addmod) {
        // A name is typed so that the check on the row's name shows it was dropped and not merely
        // left blank.
        QTest::keyClicks(addmod.modnameEdit, "New");
        QTest::mouseClick(addmod.cancelButton, Qt::LeftButton);
    });
    QCOMPARE(main->rows[2].moddir->text(), QString());
    QCOMPARE(main->rows[2].modname->text(), QStringLiteral("Old name"));
}

void MainWindowTest::browseOkWithAnEmptyFolderIsLikeCancel() {
    gamerack::testing::WriteStore(
        *home, NotFirstRun + "\"mod2\"=\"old command\"\r\n\"modname2\"=\"Old name\"\r\n");
    main = Start();
    BrowseRow(2, [](gamerack::ui::Taddmod& addmod) {
        QTest::keyClicks(addmod.modnameEdit, "New");
        // Without a folder Ok turns the dialog's flag off, and the window looks at that flag and
        // not at the button, so the row is treated as after a Cancel.
        QTest::mouseClick(addmod.okButton, Qt::LeftButton);
    });
    QCOMPARE(main->rows[2].moddir->text(), QString());
    QCOMPARE(main->rows[2].modname->text(), QStringLiteral("Old name"));
}

void MainWindowTest::browseOkComposesTheCommand() {
    gamerack::testing::WriteStore(*home, NotFirstRun + "\"Quake3\"=\"" + game.string() + "\"\r\n");
    main = Start();
    BrowseRow(6, [](gamerack::ui::Taddmod& addmod) {
        // Only the folder is needed for a command; the blank name goes into the row as it is.
        QTest::keyClicks(addmod.moddirnameEdit, "baseq3");
        QTest::mouseClick(addmod.okButton, Qt::LeftButton);
    });
    QCOMPARE(main->rows[6].modname->text(), QString());
    QCOMPARE(main->rows[6].moddir->text(), Q(game) + QStringLiteral(" +set fs_game baseq3"));

    BrowseRow(7, [](gamerack::ui::Taddmod& addmod) {
        QTest::keyClicks(addmod.modnameEdit, "Rocket Arena 3");
        // The blanks around the word are part of the folder's name and must not be trimmed. They
        // are also what makes the quotes in the command necessary.
        QTest::keyClicks(addmod.moddirnameEdit, " arena ");
        QTest::mouseClick(addmod.okButton, Qt::LeftButton);
    });
    QCOMPARE(main->rows[7].modname->text(), QStringLiteral("Rocket Arena 3"));
    // A folder with blanks reaches the game as one argument.
    QCOMPARE(main->rows[7].moddir->text(), Q(game) + QStringLiteral(" +set fs_game \" arena \""));
    // Nothing reaches the store before the program ends.
    QVERIFY(!StoredTexts().contains("mod6"));
    testsupport::SaveScreenshot(*main, "gamerack-main");
}

void MainWindowTest::theCloseBoxOnTheFirstBrowseKeepsTheFlagSet() {
    gamerack::testing::WriteStore(*home, NotFirstRun + "\"Quake3\"=\"" + game.string() +
                                             "\"\r\n\"modname1\"=\"Before\"\r\n");
    main = Start();
    // A new dialog's flag is set, so closing it without a button passes for Ok with blank fields.
    // The name in the row is overwritten with nothing, and the command ends after the blank where
    // the folder would stand.
    BrowseRow(1, [](gamerack::ui::Taddmod& addmod) { addmod.close(); });
    QCOMPARE(main->rows[1].modname->text(), QString());
    QCOMPARE(main->rows[1].moddir->text(), Q(game) + QStringLiteral(" +set fs_game "));

    // After a Cancel, the close box means Cancel.
    BrowseRow(2, [](gamerack::ui::Taddmod& addmod) {
        QTest::mouseClick(addmod.cancelButton, Qt::LeftButton);
    });
    // The row needs some text first, or its being empty afterwards would prove nothing.
    main->rows[3].moddir->setText(QStringLiteral("kept?"));
    // All rows share one dialog object, so the flag that the Cancel on row 2 turned off still
    // holds when row 3 opens it.
    BrowseRow(3, [](gamerack::ui::Taddmod& addmod) { addmod.close(); });
    QCOMPARE(main->rows[3].moddir->text(), QString());
}

void MainWindowTest::aGamePathOfAnotherTypeStopsBrowseAfterTheName() {
    gamerack::testing::WriteStore(*home, NotFirstRun + "\"Quake3\"=dword:00000001\r\n"
                                                       "\"mod2\"=\"old command\"\r\n");
    main = Start();
    MessageBox::setNextAnswer(QMessageBox::Ok);
    // Both fields are filled and Ok is pressed, so the dialog gives no reason to stop; only the
    // stored path of the wrong type does.
    BrowseRow(2, [](gamerack::ui::Taddmod& addmod) {
        QTest::keyClicks(addmod.modnameEdit, "New");
        QTest::keyClicks(addmod.moddirnameEdit, "action");
        QTest::mouseClick(addmod.okButton, Qt::LeftButton);
    });
    QCOMPARE(MessageBox::history().size(), size_t(1));
    QCOMPARE(MessageBox::history().front().icon, QMessageBox::Critical);
    QVERIFY2(MessageBox::history().front().text.contains(QStringLiteral("'Quake3'")),
             qPrintable(MessageBox::history().front().text));
    // The name is put in the row before the path is read, so the failure leaves a new name beside
    // the old command.
    QCOMPARE(main->rows[2].modname->text(), QStringLiteral("New"));
    QCOMPARE(main->rows[2].moddir->text(), QStringLiteral("old command"));
}

void MainWindowTest::browseOffersTheGamesModFolders() {
    const fs::path folder = game.parent_path();
    for (const char* mod : {"missionpack", "Action", "docs", "osp2"})
        fs::create_directories(folder / mod);
    // The base game holds a pack as the mods do, so it is left out of the offer for being the base
    // game and not for being empty.
    testsupport::WriteFile(folder / "baseq3" / "pak0.pk3", "");
    testsupport::WriteFile(folder / "missionpack" / "pak0.pk3", "");
    // The extension in capitals has to count as a pack too, as it may on files copied from a
    // system that ignores case.
    testsupport::WriteFile(folder / "Action" / "action.PK3", "");
    testsupport::WriteFile(folder / "osp2" / "zz-osp2.pk3", "");
    // The player's own mods, with the text the game's mod menu shows.
    const fs::path defrag = home->home() / ".q3a" / "defrag";
    fs::create_directories(defrag);
    fs::create_directories(home->home() / ".openarena" / "baseoa");
    testsupport::WriteFile(defrag / "zz-defrag.pk3", "");
    // A caret and the digit after it set a colour in the game's texts. Without them and the line
    // end this reads DeFRaG, which the list shows in front of the folder's name.
    testsupport::WriteFile(defrag / "description.txt", "^2De^7FRaG\n");
    testsupport::WriteFile(home->home() / ".openarena" / "baseoa" / "pak0.pk3", "");
    gamerack::testing::WriteStore(*home, NotFirstRun + "\"Quake3\"=\"" + game.string() + "\"\r\n");
    main = Start();
    QStringList offered;
    BrowseRow(0, [&](gamerack::ui::Taddmod& addmod) {
        for (int i = 0; i < addmod.moddirnameEdit->count(); ++i)
            offered << addmod.moddirnameEdit->itemData(i, Qt::DisplayRole).toString();
        QCOMPARE(addmod.ModDirName(), QString()); // nothing chosen for the user
        // The offer is only an offer: what is typed stays as typed.
        addmod.moddirnameEdit->setFocus();
        QTest::keyClicks(addmod.moddirnameEdit->lineEdit(), "osp");
        QCOMPARE(addmod.ModDirName(), QStringLiteral("osp"));
        addmod.moddirnameEdit->lineEdit()->clear();
        // The entry reads "DeFRaG (defrag)", but choosing it must give the folder alone, since
        // that is what goes into the command.
        addmod.moddirnameEdit->setCurrentIndex(
            int(offered.indexOf(QStringLiteral("DeFRaG (defrag)"))));
        QCOMPARE(addmod.ModDirName(), QStringLiteral("defrag"));
        // The full path in the tooltip tells where a mod was found, as the entry itself shows only
        // its name and folder.
        QCOMPARE(
            addmod.moddirnameEdit->itemData(addmod.moddirnameEdit->currentIndex(), Qt::ToolTipRole),
            QVariant(Q(defrag)));
        testsupport::SaveScreenshot(addmod, "gamerack-addmod");
        addmod.moddirnameEdit->showPopup();
        // The open list is a top-level window of its own, so it is waited for and captured apart
        // from the dialog.
        QWidget* list = addmod.moddirnameEdit->view()->window();
        QVERIFY(QTest::qWaitForWindowExposed(list));
        testsupport::SaveScreenshot(*list, "gamerack-addmod-offered");
        addmod.moddirnameEdit->hidePopup();
        QTest::mouseClick(addmod.okButton, Qt::LeftButton);
    });
    // The game's and the player's mods, base games aside (the installed games may add theirs).
    QStringList ours;
    // Mods installed on the machine may be offered too, so only the expected names are kept. They
    // stay in the order offered, so the comparison also checks the sorting.
    for (const QString& mod : offered)
        if (QStringList{"Action", "DeFRaG (defrag)", "missionpack", "osp2"}.contains(mod))
            ours << mod;
    QCOMPARE(ours, (QStringList{"Action", "DeFRaG (defrag)", "missionpack", "osp2"}));
    QVERIFY(!offered.contains(QStringLiteral("baseq3")) &&
            !offered.contains(QStringLiteral("baseoa")));
    QCOMPARE(main->rows[0].moddir->text(), Q(game) + QStringLiteral(" +set fs_game defrag"));

    // Typed, Ok: the folder as typed, though a longer one is offered.
    BrowseRow(1, [](gamerack::ui::Taddmod& addmod) {
        addmod.moddirnameEdit->setFocus();
        QTest::keyClicks(addmod.moddirnameEdit->lineEdit(), "osp");
        // Return is a key that could accept a completion. Since osp2 begins with the typed text,
        // the folder would then silently become osp2.
        QTest::keyClick(addmod.moddirnameEdit->lineEdit(), Qt::Key_Return);
        QTest::mouseClick(addmod.okButton, Qt::LeftButton);
    });
    QCOMPARE(main->rows[1].moddir->text(), Q(game) + QStringLiteral(" +set fs_game osp"));
}

void MainWindowTest::setupChangesNoRowButTheNextBrowse() {
    gamerack::testing::WriteStore(*home, NotFirstRun + "\"Quake3\"=\"/old/quake3\"\r\n"
                                                       "\"mod0\"=\"/old/quake3 +set game a\"\r\n");
    main = Start();
    FileDialog::setNextFileName(QStringLiteral("/new/ioquake3"));
    QTest::mouseClick(main->setup_label, Qt::LeftButton);
    // Unlike the rows, the game's path is stored as soon as Setup has an answer.
    QCOMPARE(StoredTexts().at("Quake3"), "/new/ioquake3");
    // A command is plain text once it is composed, so it goes on naming the program it was made
    // for.
    QCOMPARE(main->rows[0].moddir->text(), QStringLiteral("/old/quake3 +set game a"));
    BrowseRow(1, [](gamerack::ui::Taddmod& addmod) {
        QTest::keyClicks(addmod.moddirnameEdit, "b");
        QTest::mouseClick(addmod.okButton, Qt::LeftButton);
    });
    QCOMPARE(main->rows[1].moddir->text(), QStringLiteral("/new/ioquake3 +set fs_game b"));

    // A program named as Quake II's gets Quake II's word.
    FileDialog::setNextFileName(QStringLiteral("/q2/Quake2.exe"));
    QTest::mouseClick(main->setup_label, Qt::LeftButton);
    // The word depends on the program's file name: Quake2.exe gives "+set game", while the
    // ioquake3 above got "+set fs_game".
    BrowseRow(2, [](gamerack::ui::Taddmod& addmod) {
        QTest::keyClicks(addmod.moddirnameEdit, "action");
        QTest::mouseClick(addmod.okButton, Qt::LeftButton);
    });
    QCOMPARE(main->rows[2].moddir->text(), QStringLiteral("/q2/Quake2.exe +set game action"));
}

void MainWindowTest::playStartsTheGameInAFolderWithBlanks() {
    // The path stands unquoted although its folder has blanks, so Play cannot simply cut the
    // command at the first one. The backslashes are undone in two steps: the compiler leaves a
    // backslash and a quote in the file, and the key file's reader leaves the quote.
    gamerack::testing::WriteStore(*home, NotFirstRun + "\"mod4\"=\"" + game.string() +
                                             " +set game action +set sv_hostname \\\"My "
                                             "Server\\\"\"\r\n");
    main = Start();
    QTest::mouseClick(main->rows[4].play, Qt::LeftButton);
    // Play does not wait for the game, so the test polls for the script's output for up to ten
    // seconds.
    QTRY_VERIFY_WITH_TIMEOUT(fs::exists(output), 10000);
    // The first line is the folder the script ran in: the program's current folder, not the
    // game's. canonical resolves symbolic links, through which a temporary folder may be reached.
    // The quoted host name arrives as the single line "My Server".
    QCOMPARE(QString::fromStdString(testsupport::ReadFile(output)),
             Q(fs::canonical(current->path())) +
                 QStringLiteral("\n+set\ngame\naction\n+set\nsv_hostname\nMy Server\n"));
    QVERIFY(MessageBox::history().empty());
    QVERIFY(main->isVisible());
}

void MainWindowTest::playHidesTheFirstRowOnlyWithANotificationArea_data() {
    QTest::addColumn<bool>("notificationArea");
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("hidden");
    // Hiding takes both conditions, the first row and a notification area to bring the window back
    // from. The other cases drop one of them at a time, and row 13 is the last row.
    QTest::newRow("row 0, notification area") << true << 0 << true;
    QTest::newRow("row 0, none") << false << 0 << false;
    QTest::newRow("row 1, notification area") << true << 1 << false;
    QTest::newRow("row 13, notification area") << true << 13 << false;
}

void MainWindowTest::playHidesTheFirstRowOnlyWithANotificationArea() {
    QFETCH(bool, notificationArea);
    QFETCH(int, row);
    QFETCH(bool, hidden);
    // Has to be set before Start, because the window takes its type from it when it is shown.
    TTrayIcon::SetNotificationAreaForTests(notificationArea);
    gamerack::testing::WriteStore(*home, NotFirstRun);
    main = Start();
    // With the icon in the notification area the window keeps no task-bar entry of its own.
    QCOMPARE(main->windowType(), notificationArea ? Qt::Tool : Qt::Window);
    main->rows[size_t(row)].moddir->setText(Q(game) + QStringLiteral(" +set game x"));
    QTest::mouseClick(main->rows[size_t(row)].play, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(fs::exists(output), 10000);
    QCOMPARE(main->isVisible(), !hidden);
}

void MainWindowTest::playOnACommandThatNamesNoProgramSaysSo() {
    // Row 0 has arguments but nothing in front of them to start, row 1 holds only blanks, and row
    // 2 has no stored command at all. Only the first is worth a message.
    gamerack::testing::WriteStore(*home, NotFirstRun + "\"mod0\"=\" +set game action\"\r\n"
                                                       "\"mod1\"=\"  \"\r\n");
    // With a notification area, a successful start from row 0 would hide the window, which is what
    // gives the visibility check below its meaning.
    TTrayIcon::SetNotificationAreaForTests(true);
    main = Start();
    QTest::mouseClick(main->rows[1].play, Qt::LeftButton); // an empty row: silent
    QTest::mouseClick(main->rows[2].play, Qt::LeftButton);
    QVERIFY(MessageBox::history().empty());

    MessageBox::setNextAnswer(QMessageBox::Ok);
    QTest::mouseClick(main->rows[0].play, Qt::LeftButton);
    QCOMPARE(MessageBox::history().size(), size_t(1));
    const MessageBox::Shown& box = MessageBox::history().front();
    QCOMPARE(box.icon, QMessageBox::Warning);
    QVERIFY2(box.text.contains(QStringLiteral("\" +set game action\"")), qPrintable(box.text));
    QVERIFY(main->isVisible()); // nothing started, so nothing to come back from

    // A file that is no program is refused by the system, and the box gives its reason.
    fs::permissions(game, fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec,
                    fs::perm_options::remove);
    main->rows[3].moddir->setText(Q(game));
    MessageBox::setNextAnswer(QMessageBox::Ok);
    QTest::mouseClick(main->rows[3].play, Qt::LeftButton);
    QCOMPARE(MessageBox::history().size(), size_t(2));
    QVERIFY2(MessageBox::history().back().text.contains(Q(game)),
             qPrintable(MessageBox::history().back().text));
}

void MainWindowTest::theTrayIconAndItsMenu() {
    TTrayIcon::SetNotificationAreaForTests(true);
    gamerack::testing::WriteStore(*home, NotFirstRun);
    main = Start();
    TTrayIcon& tray = *main->TrayIcon;
    QCOMPARE(tray.Id(), 1u);
    QCOMPARE(tray.CallbackMessage(), 0x0401u);
    QVERIFY(tray.InNotificationArea());
    QCOMPARE(tray.ShellIcon().toolTip(), QString());

    QStringList entries;
    for (QAction* entry : main->PopupMenu->actions())
        entries << (entry->isSeparator() ? QStringLiteral("-") : entry->text());
    QCOMPARE(entries, (QStringList{"Open...", "-", "About...", "Setup...", "Quit"}));
    // The default entry is the one a double click stands for, and the menu shows it in bold.
    QCOMPARE(main->PopupMenu->defaultAction(), main->Open1);
    QVERIFY(main->Open1->font().bold());

    // A single left click does nothing; a double click with any button shows the window.
    main->hide();
    // Mouse messages are handed straight to the icon's handler, so the test needs no real
    // notification area. The window is hidden first, so any reaction would show.
    tray.TrayWndProc(tray.CallbackMessage(), suite::ui::TrayMouse::LeftDown);
    tray.TrayWndProc(tray.CallbackMessage(), suite::ui::TrayMouse::LeftUp);
    QVERIFY(!main->isVisible());
    tray.TrayWndProc(tray.CallbackMessage(), suite::ui::TrayMouse::RightDouble);
    QVERIFY(main->isVisible());

    // A right press opens the menu; "Open..." shows the window.
    main->hide();
    emit tray.ShellIcon().activated(QSystemTrayIcon::Context);
    QVERIFY(main->PopupMenu->isVisible());
    QVERIFY(QTest::qWaitForWindowExposed(main->PopupMenu));
    testsupport::SaveScreenshot(*main->PopupMenu, "gamerack-tray-menu");
    main->Open1->trigger();
    // Triggering an action from code does not close the menu as a click on it would, so it is
    // closed by hand before the next step.
    main->PopupMenu->hide();
    QVERIFY(main->isVisible());

    // Shown again after the notification area went away, the window takes a task-bar entry.
    main->hide();
    // The area goes away while the window is hidden. Its type has to be decided anew on showing,
    // or it would come back with neither an icon nor a task-bar entry.
    TTrayIcon::SetNotificationAreaForTests(false);
    main->Open1->trigger();
    QVERIFY(main->isVisible());
    QCOMPARE(main->windowType(), Qt::Window);

    FileDialog::setNextFileName(QString());
    main->Setup1->trigger();
    QCOMPARE(FileDialog::history().size(), size_t(1));
    main->Quit1->trigger();
    QVERIFY(!main->isVisible());
}

void MainWindowTest::tabReachesEveryCommandRowByRow() {
    gamerack::testing::WriteStore(*home, NotFirstRun);
    main = Start();
    // Built from the rows themselves: three controls in each of the fourteen rows and the three
    // links below make 45 stops.
    QList<QWidget*> expected;
    for (const Tmain::Row& row : main->rows)
        expected << row.moddir << row.browse << row.play;
    expected << main->setup_label << main->about_label << main->quit_label;

    main->rows[0].moddir->setFocus();
    QList<QWidget*> reached{QApplication::focusWidget()};
    // The first widget gets the focus directly, so 44 Tabs reach the rest. Each key goes to the
    // widget focused at that moment, so a single wrong stop shifts all that follow.
    for (qsizetype i = 1; i < expected.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        reached << QApplication::focusWidget();
    }
    QCOMPARE(reached, expected);
    testsupport::SaveScreenshot(*main, "gamerack-main-keyboard"); // Quit underlined
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), main->rows[0].moddir); // and round again
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), main->quit_label);

    // Screen readers tell the fourteen rows apart, and know the links for links.
    for (int n : {0, 13}) {
        const Tmain::Row& row = main->rows[size_t(n)];
        const QString number = QString::number(n + 1);
        for (const auto& [control, name, role] :
             {std::tuple<QWidget*, QString, QAccessible::Role>{
                  row.moddir, "Execute Command, row " + number, QAccessible::EditableText},
              {row.browse, "Browse, row " + number, QAccessible::Link},
              {row.play, "Play, row " + number, QAccessible::Link}}) {
            QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
            QVERIFY(accessible);
            QCOMPARE(accessible->text(QAccessible::Name), name);
            QCOMPARE(accessible->role(), role);
        }
    }
    QAccessibleInterface* quit = QAccessible::queryAccessibleInterface(main->quit_label);
    QCOMPARE(quit->text(QAccessible::Name), QStringLiteral("Quit"));
    QCOMPARE(quit->actionInterface()->actionNames(),
             QStringList{QAccessibleActionInterface::pressAction()});
    // A mouse click leaves the focus where it was.
    main->rows[2].moddir->setFocus();
    // Setup opens the locate dialog, which needs an answer queued even where only the focus
    // matters.
    FileDialog::setNextFileName(QString());
    QTest::mouseClick(main->setup_label, Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), main->rows[2].moddir);
}

void MainWindowTest::theKeyboardRunsEveryCommand() {
    gamerack::testing::WriteStore(*home, NotFirstRun + "\"Quake3\"=\"" + game.string() +
                                             "\"\r\n\"mod4\"=\"old\"\r\n");
    main = Start();
    // Space on Browse opens the add-mod dialog.
    WhenShown(main->addmod, [this] {
        QTest::keyClicks(main->addmod->moddirnameEdit, "action");
        QTest::keyClick(main->addmod->okButton, Qt::Key_Return);
    });
    main->rows[4].browse->setFocus();
    QTest::keyClick(main->rows[4].browse, Qt::Key_Space);
    QCOMPARE(main->rows[4].moddir->text(), Q(game) + QStringLiteral(" +set fs_game action"));

    // Enter on Play starts the row's game.
    main->rows[4].play->setFocus();
    QTest::keyClick(main->rows[4].play, Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(fs::exists(output), 10000);
    // Only the end is compared, because the first line is the folder and the other test on Play
    // covers that.
    QVERIFY(testsupport::ReadFile(output).ends_with("\n+set\nfs_game\naction\n"));

    // A screen reader's press is a click too.
    FileDialog::setNextFileName(QString());
    QAccessible::queryAccessibleInterface(main->setup_label)
        ->actionInterface()
        ->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(FileDialog::history().size(), size_t(1));
    FileDialog::setNextFileName(QString());
    main->setup_label->setFocus();
    // Key_Enter is the key on the number pad, a different code from Key_Return, and both have to
    // work.
    QTest::keyClick(main->setup_label, Qt::Key_Enter);
    QCOMPARE(FileDialog::history().size(), size_t(2));

    // The checks inside the action run only if the window really opens. Without this flag, a Space
    // that did nothing would go unnoticed.
    bool aboutShown = false;
    WhenShown(main->about_window, [this, &aboutShown] {
        aboutShown = true;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab); // webpage to Close
        QCOMPARE(QApplication::focusWidget(), main->about_window->closeLabel);
        QTest::keyClick(main->about_window->closeLabel, Qt::Key_Space);
    });
    main->about_label->setFocus();
    // Returns only after the action has closed the about window, so the flag can be checked at
    // once.
    QTest::keyClick(main->about_label, Qt::Key_Space);
    QVERIFY(aboutShown);
    QVERIFY(!main->about_window->isVisible());

    main->quit_label->setFocus();
    QTest::keyClick(main->quit_label, Qt::Key_Return);
    QVERIFY(!main->isVisible());
}

void MainWindowTest::sigtermSavesTheRows() {
#ifdef _WIN32
    QSKIP("needs POSIX: SIGTERM, and a process started with it blocked");
#else
    gamerack::testing::WriteStore(*home, NotFirstRun + "\"mod5\"=\"typed +set x\"\r\n"
                                                       "\"modname5\"=\"Five\"\r\n");
    QProcess program;
    EndBySigtermWhileStarting(program);
    // A failed check in the helper leaves only the helper. Without this return the slot would go
    // on to read a store that may never have been written.
    if (QTest::currentTestFailed()) return;

    const std::map<std::string, std::string> texts = StoredTexts();
    // The file held three values at the start; the full count shows that ending by signal saves
    // the whole table, just as Quit does.
    QCOMPARE(texts.size(), size_t(31));
    QCOMPARE(texts.at("mod5"), "typed +set x");
    QCOMPARE(texts.at("modname5"), "Five");
#endif
}

void MainWindowTest::sigtermWithAStoreThatCannotBeWrittenTellsStandardErrorAndEnds() {
#ifdef _WIN32
    QSKIP("needs POSIX: SIGTERM, and a process started with it blocked");
#else
    gamerack::testing::WriteStore(*home, NotFirstRun);
    // The file can still be read, so the start goes normally and the trouble begins only when the
    // program saves.
    testsupport::MakeReadOnly(StoreFile(*home));
    // A box would wait for a click at log-out (here, as in every window test, it would end the
    // program with an error instead).
    QProcess program;
    // The helper also demands status 0 here, so a failed save must neither keep the program from
    // ending nor change its exit code.
    EndBySigtermWhileStarting(program);
    if (QTest::currentTestFailed()) return;
    const QString told = QString::fromLocal8Bit(program.readAllStandardError());
    // Top is the value named because the save stops at the first one it cannot write.
    QVERIFY2(told.contains(QStringLiteral("Gamerack: Failed to set data for 'Top': Cannot create "
                                          "file ") +
                           Q(StoreFile(*home)) + QStringLiteral(": Permission denied")),
             qPrintable(told));
    // The failed save must leave the old file whole, neither emptied nor half written.
    QCOMPARE(testsupport::ReadFile(StoreFile(*home)), gamerack::testing::StoreHead + NotFirstRun);
#endif
}

QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"

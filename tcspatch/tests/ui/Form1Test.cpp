// SPDX-License-Identifier: GPL-3.0-or-later
// The upgrade window, clicked as a user would; the Open dialog and the message boxes are answered
// through their seam, and the "start the program" seam records instead of starting.

#include "tcspatch/ui/Form1.h"

#include "platform/testsupport/Screenshot.h"
#include "platform/testsupport/TestSupport.h"
#include "platform/ui/Dialogs.h"

#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <filesystem>
#include <memory>

namespace fs = std::filesystem;
using suite::ui::FileDialog;
using suite::ui::MessageBox;
using tcspatch::ui::Form1;
using testsupport::ReadFile;
using testsupport::WriteFile;

namespace {

// Drives the upgrade window with simulated clicks and keys and checks the message boxes, the
// dialog requests, the files on disk and the programs started. Qt Test calls init before and
// cleanup after each test function, once per data row, so every row gets a new window, new folders
// and an old program. Answers for dialogs must be set before the click, since the click returns
// only after its handler has run to the end. The start function handed to the window writes to
// `started` and fails when `startRefusal` is set; the last test calls the real StartDetached
// instead.
const std::string OldProgram = "#!/bin/sh\n# TCS 4.26\n";
// 21 characters of text, the bytes 0, 1 and 0xFF and the literal's own closing NUL make 25. The
// explicit length carries the copy past the inner NUL, so a replacement that treated the program
// as text would be noticed.
const std::string NewProgram = std::string("#!/bin/sh\n# TCS 4.27\n\0\x01\xFF", 25);
const fs::perms Executable = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                             fs::perms::others_read | fs::perms::others_exec;

QString Q(const fs::path& path) {
    return QString::fromStdString(path.string());
}

struct Started {
    QString program;
    QString folder;
};

} // namespace

// Qt Test runs the private slots on one object, so the members outlive a test and have to be set
// anew in init. A slot whose name ends in _data only supplies the rows for the slot it is named
// after.
class Form1Test : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void upgradeWithoutAPathOnlyAsksForOne();
    void aCancelledOpenDialogChangesNothing_data();
    void aCancelledOpenDialogChangesNothing();
    void text3FollowsText1ByThirteenCharacters_data();
    void text3FollowsText1ByThirteenCharacters();
    void aSuccessfulUpgradeReplacesTheProgram_data();
    void aSuccessfulUpgradeReplacesTheProgram();
    void aFailedUpgradeLeavesTheOldProgram_data();
    void aFailedUpgradeLeavesTheOldProgram();
    void cancelAsksBeforeEnding_data();
    void cancelAsksBeforeEnding();
    void aboutShowsTwoLines();
    void enterOnAFocusedButtonPressesIt();
    void theWindowAsAUserSeesIt();
    void theRealStartRunsTheProgramInItsOwnFolder();

private:
    void locate(const fs::path& path);

    std::unique_ptr<testsupport::IsolatedHome> home;
    std::unique_ptr<testsupport::TempDir> dir;
    fs::path programFolder; // where tcspatch and its tcs.dat lie
    fs::path tcsFolder;
    fs::path target;
    std::vector<Started> started;
    QString startRefusal; // when set, the system refuses to start TCS with this reason
    std::unique_ptr<Form1> form;
};

// Builds the starting state: an isolated home first, then tcs.dat with the new bytes, the old
// program with its mode, and last the window that will be pointed at them.
void Form1Test::init() {
    home = std::make_unique<testsupport::IsolatedHome>();
    dir = std::make_unique<testsupport::TempDir>();
    programFolder = dir->path() / "upgrader";
    tcsFolder = dir->path() / "Tagcraft Suite";
    target = tcsFolder / "TCS_v4.27.exe";
    fs::create_directories(programFolder);
    fs::create_directories(tcsFolder);
    WriteFile(programFolder / "tcs.dat", NewProgram);
    WriteFile(target, OldProgram);
    fs::permissions(target, Executable);
    // This list and the two histories belong to no single window, so entries from the last test
    // would spoil the counts checked in the next.
    started.clear();
    startRefusal.clear();
    MessageBox::clearHistory();
    FileDialog::clearHistory();
    // Stands in for starting a program. The call is recorded even when it is refused, so a test
    // can compare the refused path with the message shown.
    form = std::make_unique<Form1>(Q(programFolder),
                                   [this](const QString& p, const QString& f, QString& reason) {
                                       started.push_back({p, f});
                                       reason = startRefusal;
                                       return startRefusal.isEmpty();
                                   });
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
}

// The window goes first, while the folders it was given still exist, and the home goes last.
void Form1Test::cleanup() {
    form.reset();
    dir.reset();
    home.reset();
}

// Answers the Open dialog with `path` and clicks Browse, which puts it into Text1 and the folder
// into Text3.
void Form1Test::locate(const fs::path& path) {
    FileDialog::setNextFileName(Q(path));
    QTest::mouseClick(form->Command1, Qt::LeftButton);
}

void Form1Test::upgradeWithoutAPathOnlyAsksForOne() {
    MessageBox::setNextAnswer(QMessageBox::Ok);
    QTest::mouseClick(form->Command2, Qt::LeftButton);
    QCOMPARE(MessageBox::history().size(), size_t(1));
    const MessageBox::Shown& box = MessageBox::history().front();
    QCOMPARE(box.text, QStringLiteral("Please locate the Tagcraft Suite executable."));
    QCOMPARE(box.caption, QStringLiteral("Tagcraft Suite Upgrader"));
    QCOMPARE(box.icon, QMessageBox::NoIcon);
    QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(ReadFile(target), OldProgram);
    QVERIFY(started.empty());
    QVERIFY(form->isVisible());
}

void Form1Test::aCancelledOpenDialogChangesNothing_data() {
    QTest::addColumn<bool>("winDirSet");
    QTest::newRow("WinDir set") << true;
    QTest::newRow("WinDir unset") << false;
}

void Form1Test::aCancelledOpenDialogChangesNothing() {
    QFETCH(bool, winDirSet);
    testsupport::ScopedEnv winDir("WinDir",
                                  winDirSet ? std::optional<std::string>("/win") : std::nullopt);
    QTest::keyClicks(form->Text1, "/games/TCS/TCS_v4.27.exe");
    FileDialog::setNextFileName(QString()); // Cancel
    QTest::mouseClick(form->Command1, Qt::LeftButton);

    QCOMPARE(form->Text1->text(), QStringLiteral("/games/TCS/TCS_v4.27.exe"));
    QCOMPARE(form->Text3->text(), QStringLiteral("/games/TCS/"));
    QVERIFY(MessageBox::history().empty());
    QCOMPARE(FileDialog::history().size(), size_t(1));
    const FileDialog::Request& request = FileDialog::history().front();
    QCOMPARE(request.kind, FileDialog::Kind::Open);
    QCOMPARE(request.caption, QStringLiteral("Open"));
    QCOMPARE(request.filter, QStringLiteral("Executable Files (*.exe)"));
    const QString folder = winDirSet ? QStringLiteral("/win") : Q(home->home());
    QCOMPARE(request.folder, folder + QDir::separator() + QStringLiteral("*.exe"));
}

// The cut goes by length alone: /games/TCS/tcs.exe has 18 characters, so 5 remain, /game. The 8
// characters of /t/a.exe are fewer than 13 and leave an empty box.
void Form1Test::text3FollowsText1ByThirteenCharacters_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("folder");
    QTest::newRow("TCS_v4.27.exe") << "/games/TCS/TCS_v4.27.exe"
                                   << "/games/TCS/";
    QTest::newRow("shorter name") << "/games/TCS/tcs.exe"
                                  << "/game";
    QTest::newRow("longer name") << "/games/TCS/TCS_v4.27-old.exe"
                                 << "/games/TCS/TCS_";
    QTest::newRow("shorter than 13") << "/t/a.exe"
                                     << "";
}

void Form1Test::text3FollowsText1ByThirteenCharacters() {
    QFETCH(QString, path);
    QFETCH(QString, folder);
    FileDialog::setNextFileName(path);
    QTest::mouseClick(form->Command1, Qt::LeftButton);
    QCOMPARE(form->Text1->text(), path);
    QCOMPARE(form->Text3->text(), folder);

    // Typed by hand, the folder box follows too.
    form->Text1->clear();
    // clear sends no textEdited signal, so the folder box keeps its old text until the first key;
    // each key then cuts the path anew.
    QTest::keyClicks(form->Text1, path);
    QCOMPARE(form->Text3->text(), folder);

    // Browsing sets the folder box again, even to the path that Text1 holds already.
    QTest::keyClicks(form->Text3, "typed");
    // Text1 does not change this time, so a link through its change signal would do nothing;
    // Command1_Click calls Text1_Change itself.
    FileDialog::setNextFileName(path);
    QTest::mouseClick(form->Command1, Qt::LeftButton);
    QCOMPARE(form->Text3->text(), folder);
}

void Form1Test::aSuccessfulUpgradeReplacesTheProgram_data() {
    QTest::addColumn<bool>("run");
    QTest::addColumn<bool>("typedRelative"); // typed relative to the current folder
    QTest::addColumn<QString>("refusal");    // why the system does not start TCS
    QTest::newRow("Yes starts TCS") << true << false << QString();
    QTest::newRow("No starts nothing") << false << false << QString();
    QTest::newRow("a relative path starts the upgraded file") << true << true << QString();
    QTest::newRow("TCS cannot start")
        << true << false << QStringLiteral("execv: Exec format error");
}

void Form1Test::aSuccessfulUpgradeReplacesTheProgram() {
    QFETCH(bool, run);
    QFETCH(bool, typedRelative);
    QFETCH(QString, refusal);
    // The relative row is resolved against this folder, which makes Tagcraft Suite/TCS_v4.27.exe
    // name the target.
    testsupport::ScopedCurrentDir here(dir->path());
    if (typedRelative)
        QTest::keyClicks(form->Text1, QStringLiteral("Tagcraft Suite/TCS_v4.27.exe"));
    else
        locate(target);
    // Set before the click, because the start function reads it while the click is handled.
    startRefusal = refusal;
    MessageBox::setNextAnswer(run ? QMessageBox::Yes : QMessageBox::No);
    // A refused start shows a second box after the question, and that needs an answer of its own.
    if (!refusal.isEmpty()) MessageBox::setNextAnswer(QMessageBox::Ok);
    QTest::mouseClick(form->Command2, Qt::LeftButton);

    QCOMPARE(ReadFile(target), NewProgram);
    QCOMPARE(fs::status(target).permissions(), Executable);
    // One entry means that the temporary file written beside the program has not been left behind.
    QCOMPARE(static_cast<size_t>(std::distance(fs::directory_iterator(tcsFolder), {})), size_t(1));

    QCOMPARE(MessageBox::history().size(), size_t(refusal.isEmpty() ? 1 : 2));
    const MessageBox::Shown& box = MessageBox::history().front();
    QCOMPARE(box.caption, QStringLiteral("Installed!"));
    QCOMPARE(box.text, QStringLiteral("Tagcraft Suite was successfully upgraded.\n"
                                      "Would you like to run TCS?"));
    QCOMPARE(box.icon, QMessageBox::Critical);
    QCOMPARE(box.buttons, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(box.defaultButton, QMessageBox::No);

    if (run) {
        // By its full path, in its own folder: the very file that was upgraded.
        QCOMPARE(started.size(), size_t(1));
        // Equivalence alone would pass for a relative path, since the current folder is still the
        // one it was typed against; hence the separate check.
        QVERIFY(fs::path(started.front().program.toStdString()).is_absolute());
        // Compares the files themselves, so a different spelling of the temporary folder does not
        // matter.
        QVERIFY(fs::equivalent(started.front().program.toStdString(), target));
        QVERIFY(fs::equivalent(started.front().folder.toStdString(), tcsFolder));
    } else {
        QVERIFY(started.empty());
    }
    if (!refusal.isEmpty()) {
        // The row that refuses has `run` set, so `started` has its entry and the message must name
        // that same full path.
        const MessageBox::Shown& failed = MessageBox::history().back();
        QCOMPARE(failed.icon, QMessageBox::Critical);
        QCOMPARE(failed.text, QStringLiteral("Cannot start ") + started.front().program +
                                  QStringLiteral(": ") + refusal);
    }
    QVERIFY(!form->isVisible()); // the program has ended
}

// `what` picks the damage done in the test; `file` and `reason` are the parts the message must
// contain.
void Form1Test::aFailedUpgradeLeavesTheOldProgram_data() {
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing tcs.dat") << "missing tcs.dat"
                                     << "tcs.dat"
                                     << "No such file or directory";
    QTest::newRow("read-only folder") << "read-only folder"
                                      << "TCS_v4.27.exe"
                                      << "Permission denied";
    QTest::newRow("read-only file") << "read-only file"
                                    << "TCS_v4.27.exe"
                                    << "the file is read-only";
    QTest::newRow("typed path of no file") << "no file"
                                           << "TCS_v4.27.exe"
                                           << "No such file or directory";
}

void Form1Test::aFailedUpgradeLeavesTheOldProgram() {
    QFETCH(QString, what);
    QFETCH(QString, file);
    QFETCH(QString, reason);
    locate(target);
    if (what == "missing tcs.dat") fs::remove(programFolder / "tcs.dat");
    // The program itself stays writable here; it is the temporary file beside it that cannot be
    // made.
    if (what == "read-only folder") testsupport::MakeReadOnly(tcsFolder);
    if (what == "read-only file") testsupport::MakeReadOnly(target);
    if (what == "no file") {
        form->Text1->clear();
        // The suffix .old is 4 characters and is chopped off again, so the typed path is the
        // target's own, which the next line removes.
        QTest::keyClicks(form->Text1, Q(tcsFolder / "TCS_v4.27.exe.old").chopped(4));
        fs::remove(target);
    }
    MessageBox::setNextAnswer(QMessageBox::Ok);
    QTest::mouseClick(form->Command2, Qt::LeftButton);

    QCOMPARE(MessageBox::history().size(), size_t(1));
    const MessageBox::Shown& box = MessageBox::history().front();
    QCOMPARE(box.icon, QMessageBox::Critical);
    QCOMPARE(box.caption, QStringLiteral("Tagcraft Suite Upgrader"));
    QVERIFY2(box.text.contains(file) && box.text.contains(reason), qPrintable(box.text));
    QVERIFY(box.text.endsWith(QStringLiteral("Tagcraft Suite was not upgraded.")));
    if (what != "no file") {
        QCOMPARE(ReadFile(target), OldProgram);
        // Making a file read-only changes its mode, so only the owner's right to run it is
        // compared.
        QCOMPARE(fs::status(target).permissions() & fs::perms::owner_exec, fs::perms::owner_exec);
    } else {
        QVERIFY(!fs::exists(target)); // nothing was made in its place
    }
    // Nothing extra may remain: 1 entry, the old program, or 0 where the test removed it.
    QCOMPARE(static_cast<size_t>(std::distance(fs::directory_iterator(tcsFolder), {})),
             size_t(what == "no file" ? 0 : 1));
    QVERIFY(started.empty());
    QVERIFY(form->isVisible());
}

void Form1Test::cancelAsksBeforeEnding_data() {
    QTest::addColumn<bool>("yes");
    QTest::newRow("Yes ends") << true;
    QTest::newRow("No stays") << false;
}

void Form1Test::cancelAsksBeforeEnding() {
    QFETCH(bool, yes);
    MessageBox::setNextAnswer(yes ? QMessageBox::Yes : QMessageBox::No);
    QTest::mouseClick(form->Command3, Qt::LeftButton);
    QCOMPARE(MessageBox::history().size(), size_t(1));
    const MessageBox::Shown& box = MessageBox::history().front();
    QCOMPARE(box.text, QStringLiteral("Are you sure you want to exit?"));
    QCOMPARE(box.caption, QStringLiteral("Exit?"));
    QCOMPARE(box.icon, QMessageBox::Question);
    QCOMPARE(box.buttons, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(box.defaultButton, QMessageBox::No);
    QCOMPARE(form->isVisible(), !yes);
    QVERIFY(started.empty());
}

void Form1Test::aboutShowsTwoLines() {
    MessageBox::setNextAnswer(QMessageBox::Ok);
    QTest::mouseClick(form->Command4, Qt::LeftButton);
    QCOMPARE(MessageBox::history().size(), size_t(1));
    const MessageBox::Shown& box = MessageBox::history().front();
    const QStringList lines = box.text.split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines[1], QStringLiteral("Tagcraft Suite Upgrader is provided without warranty, "
                                      "Please read the disclaimer."));
    QCOMPARE(box.icon, QMessageBox::NoIcon);
    QVERIFY(form->isVisible());
}

// Return presses a button outside a dialog only if it is auto-default, which Form1 sets on all
// four of its buttons.
void Form1Test::enterOnAFocusedButtonPressesIt() {
    form->Command4->setFocus();
    MessageBox::setNextAnswer(QMessageBox::Ok);
    QTest::keyClick(form->Command4, Qt::Key_Return);
    QCOMPARE(MessageBox::history().size(), size_t(1));
    QVERIFY(MessageBox::history().front().text.endsWith(QStringLiteral("read the disclaimer.")));
}

void Form1Test::theWindowAsAUserSeesIt() {
    QCOMPARE(form->windowTitle(), QStringLiteral("Tagcraft Suite Upgrader v4.27"));
    QCOMPARE(form->size(), QSize(492, 290)); // 7380 x 4356 twips
    QCOMPARE(form->Frame1->title(), QStringLiteral("Path to TCS Executable"));
    QCOMPARE(form->Frame2->title(), QStringLiteral("Disclaimer:"));
    QVERIFY(form->Label2->text().contains(QString(46, QLatin1Char(' ')) +
                                          QStringLiteral("THIS REQUIRES TCS v4.26")));
    QVERIFY(!form->Text1->isReadOnly());
    QVERIFY(!form->Text3->isReadOnly());
    QCOMPARE(form->Text3->palette().color(QPalette::Base), QColor(192, 192, 192));
    // The disclaimer cannot be changed, but it can be scrolled through.
    QVERIFY(form->Text2->isReadOnly());
    const QString disclaimer = form->Text2->toPlainText();
    QTest::keyClicks(form->Text2, "x");
    QCOMPARE(form->Text2->toPlainText(), disclaimer);
    // A maximum above 0 means the text is taller than the box, so there is something to scroll.
    QVERIFY(form->Text2->verticalScrollBar()->maximum() > 0);

    locate(target);
    testsupport::SaveScreenshot(*form, "tcspatch-form1");
}

// Calls StartDetached directly with a script in place of the program; the script writes its
// working folder to a file, which proves where it ran.
void Form1Test::theRealStartRunsTheProgramInItsOwnFolder() {
    WriteFile(target, "#!/bin/sh\npwd -P > started.txt\n");
    fs::permissions(target, Executable);
    QString reason;
    QVERIFY2(tcspatch::ui::StartDetached(Q(target), Q(tcsFolder), reason), qPrintable(reason));
    // The program runs on its own, so the result is polled for. The shell creates started.txt
    // before pwd writes to it, so the line end is waited for as well.
    QTRY_VERIFY(fs::exists(tcsFolder / "started.txt") &&
                ReadFile(tcsFolder / "started.txt").find('\n') != std::string::npos);
    // pwd -P prints the folder with links resolved, so the expected path is made canonical too.
    QCOMPARE(ReadFile(tcsFolder / "started.txt"), fs::canonical(tcsFolder).string() + "\n");
}

// Creates the application object and runs the slots. The moc output has to be included below
// because the class is declared in this source file.
QTEST_MAIN(Form1Test)
#include "Form1Test.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
// The setup dialog, driven with clicks and typing: only an opened folder counts, the name is
// cut to 60 characters, OK writes fragtally.ini, Cancel writes nothing.

#include "WindowDriver.h"
#include "fragtally/core/ParseLogCommand.h"
#include "fragtally/core/Setup.h"
#include "fragtally/ui/Setup.h"
#include "platform/testsupport/Screenshot.h"
#include "platform/testsupport/TestSupport.h"
#include "platform/ui/Cp1252.h"
#include "platform/ui/Dialogs.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStorageInfo>
#include <QTest>
#include <filesystem>

namespace fs = std::filesystem;
using fragtally::TSetupForm;
using suite::ui::MessageBox;

namespace {

// The bytes of the path are read as UTF-8, so results compare equal to the strings the dialog
// gives back. Separators stay as the path has them; the tests convert them where the label is
// checked.
QString Text(const fs::path& path) {
    return QString::fromStdString(path.string());
}

// Members are built in the order they stand: data and logs are made from root, so root has to come
// before them. The tests declare the Desk ahead of the dialog, so the dialog is destroyed first,
// while its folders still exist.
struct Desk {
    testsupport::IsolatedHome home;
    testsupport::TempDir root;
    fs::path data = root / "data";
    fs::path logs = root / "logs";

    Desk() {
        fs::create_directories(data);
        // One subfolder and two files, so that the tests can tell folders listed in DirBox from
        // files listed in FileBox.
        fs::create_directories(logs / "baseq3");
        testsupport::WriteFile(logs / "qconsole.log", "");
        testsupport::WriteFile(logs / "readme.txt", "");
        fragtally::testing::WriteSettingsFile(data, logs.string(), "Sarge");
        // The history is static and outlives a test. Without this, the check for exactly one
        // message would also count those of earlier tests.
        MessageBox::clearHistory();
    }

    // Reads the file from disk at each call, so it tells what was really written and not what the
    // dialog holds.
    fragtally::SetupRecord Stored() const {
        return fragtally::DecodeSettings(testsupport::ReadFile(data / fragtally::SettingsFileName));
    }
};

// Names come in row order, so comparing with a fixed list checks the sorting too.
QStringList Files(const QListWidget& list) {
    QStringList names;
    for (int i = 0; i < list.count(); ++i)
        names << list.item(i)->text();
    return names;
}

// Waits until the folder list shows `folder` where a click lands on it, then gives that place.
QPoint PlaceOf(TSetupForm& setup, const fs::path& folder) {
    // Up to 300 rounds of 10 ms, about three seconds. The index is asked for afresh each round,
    // and the wait runs the event loop so that loading and layout can go on.
    for (int tries = 0; tries < 300; ++tries) {
        const QModelIndex index = setup.FolderIndex(Text(folder));
        if (index.isValid()) {
            setup.DirBox->scrollTo(index);
            const QRect place = setup.DirBox->visualRect(index);
            // A valid rectangle is not enough: the hit test proves that a click at its centre
            // reaches this very row.
            if (place.isValid() && setup.DirBox->indexAt(place.center()) == index)
                return place.center();
        }
        QTest::qWait(10);
    }
    // After the last try the caller gets a null point, which QTest takes as the centre of the
    // widget. The click still happens, so a failure shows up in the caller's later comparisons,
    // with this warning before it.
    qWarning("folder %s not shown", folder.c_str());
    return {};
}

} // namespace

// QTest runs the private slots in the order declared. Each builds its own Desk, so no test depends
// on files left by another. A failed check returns from its slot, and the destructors still run.
class SetupDialogTest : public QObject {
    Q_OBJECT

private slots:
    void showsTheStoredSettings();
    void singleClickOnlyHighlights();
    void doubleClickAndEnterOpen();
    void nameIsCutTo60Characters();
    void okWritesTheSettingsFile();
    void cancelWritesNothing();
    void missingFolderOpensNearestAbove();
    void unwritableSettingsAreReported();
    void namesOfTheStoredGamesAreOffered();
};

void SetupDialogTest::showsTheStoredSettings() {
    Desk desk;
    TSetupForm setup(desk.data);
    setup.show();
    // Clicks and screenshots need a window that is really on screen, so each test waits for this
    // first.
    QVERIFY(QTest::qWaitForWindowExposed(&setup));
    QCOMPARE(setup.windowTitle(), QStringLiteral("Setup"));
    QCOMPARE(setup.size(), QSize(401, 348));
    QCOMPARE(setup.Edit1->text(), QStringLiteral("Sarge"));
    QCOMPARE(setup.OpenFolder(), Text(desk.logs));
    QCOMPARE(setup.LogDir->text(), QDir::toNativeSeparators(Text(desk.logs)));
    // The subfolder baseq3 is absent here: the list holds files only.
    QCOMPARE(Files(*setup.FileBox), QStringList({"qconsole.log", "readme.txt"}));
    // The drive list stands on the volume that holds the open folder (the root folder where the
    // system lists no volume for it, as in a chroot).
    const QString volume = QStorageInfo(Text(desk.logs)).rootPath();
    QCOMPARE(setup.DriveBox->currentData().toString(),
             volume.isEmpty() ? QDir::rootPath() : volume);
    testsupport::SaveScreenshot(setup, QStringLiteral("fragtally-setup"));
}

void SetupDialogTest::singleClickOnlyHighlights() {
    Desk desk;
    TSetupForm setup(desk.data);
    setup.show();
    QVERIFY(QTest::qWaitForWindowExposed(&setup));
    const QPoint place = PlaceOf(setup, desk.logs / "baseq3");
    // Item views take mouse events on their viewport, and the place is in viewport coordinates, so
    // the click goes there and not to DirBox itself.
    QTest::mouseClick(setup.DirBox->viewport(), Qt::LeftButton, {}, place);
    QCOMPARE(setup.DirBox->currentIndex(), setup.FolderIndex(Text(desk.logs / "baseq3")));
    QCOMPARE(setup.OpenFolder(), Text(desk.logs));
    QCOMPARE(setup.LogDir->text(), QDir::toNativeSeparators(Text(desk.logs)));
    QTest::mouseClick(setup.ok, Qt::LeftButton);
    QCOMPARE(setup.result(), int(QDialog::Accepted));
    // The highlight stands on baseq3, yet logs is stored, because OK goes by the open folder.
    QCOMPARE(desk.Stored().LogDirectory, desk.logs.string());
}

void SetupDialogTest::doubleClickAndEnterOpen() {
    Desk desk;
    TSetupForm setup(desk.data);
    setup.show();
    QVERIFY(QTest::qWaitForWindowExposed(&setup));
    QTest::mouseDClick(setup.DirBox->viewport(), Qt::LeftButton, {},
                       PlaceOf(setup, desk.logs / "baseq3"));
    QCOMPARE(setup.OpenFolder(), Text(desk.logs / "baseq3"));
    QCOMPARE(setup.LogDir->text(), QDir::toNativeSeparators(Text(desk.logs / "baseq3")));
    // baseq3 is empty, so an empty list proves that the files of logs were cleared away.
    QCOMPARE(Files(*setup.FileBox), QStringList());

    // The list shows the open folder's chain and what is in it: the folder above opens from its
    // row, and then the data folder beside the logs shows.
    QVERIFY(!setup.FolderIndex(Text(desk.data)).isValid());
    QTest::mouseDClick(setup.DirBox->viewport(), Qt::LeftButton, {},
                       PlaceOf(setup, desk.root.path()));
    QCOMPARE(setup.OpenFolder(), Text(desk.root.path()));
    // Highlight the data folder with a click, open it with Enter; Enter does not press OK.
    QTest::mouseClick(setup.DirBox->viewport(), Qt::LeftButton, {}, PlaceOf(setup, desk.data));
    // The key goes to the list. In a dialog, a Return that the list left unhandled could press the
    // default button, which the visibility check below would catch.
    QTest::keyClick(setup.DirBox, Qt::Key_Return);
    QCOMPARE(setup.OpenFolder(), Text(desk.data));
    QVERIFY(setup.isVisible());
    QCOMPARE(Files(*setup.FileBox), QStringList({"fragtally.ini"}));
    QTest::mouseClick(setup.ok, Qt::LeftButton);
    QCOMPARE(desk.Stored().LogDirectory, desk.data.string());
}

void SetupDialogTest::nameIsCutTo60Characters() {
    Desk desk;
    TSetupForm setup(desk.data);
    setup.show();
    QVERIFY(QTest::qWaitForWindowExposed(&setup));
    // Five characters of name and 65 of filling. The cut at 60 therefore keeps "^1Bob" and 55 x.
    const QString seventy = QStringLiteral("^1Bob").leftJustified(70, QLatin1Char('x'));
    setup.Edit1->clear();
    QTest::keyClicks(setup.Edit1, seventy);
    QCOMPARE(setup.Edit1->text(), seventy.left(60));
    QCOMPARE(setup.Edit1->cursorPosition(), 60);

    // Pasting into the middle of a name cuts it the same way.
    setup.Edit1->setText(QStringLiteral("Sarge"));
    setup.Edit1->setCursorPosition(2);
    QApplication::clipboard()->setText(seventy);
    QTest::keySequence(setup.Edit1, QKeySequence::Paste);
    // The paste makes 2 + 70 + 3 = 75 characters. The cut falls on the whole text: "Sa" and the
    // first 58 pasted characters stay, and the old ending "rge" is lost.
    QCOMPARE(setup.Edit1->text(),
             (QStringLiteral("Sa") + seventy + QStringLiteral("rge")).left(60));
    QCOMPARE(setup.Edit1->cursorPosition(), 60);
    QTest::mouseClick(setup.ok, Qt::LeftButton);
    QCOMPARE(desk.Stored().PlayerName, suite::ui::ToCp1252(setup.Edit1->text()));
}

void SetupDialogTest::okWritesTheSettingsFile() {
    Desk desk;
    TSetupForm setup(desk.data);
    setup.show();
    QVERIFY(QTest::qWaitForWindowExposed(&setup));
    setup.Edit1->selectAll();
    QTest::keyClicks(setup.Edit1, QStringLiteral("^4J"));
    // The letter ö is sent as a single key event that carries its own text, U+00F6, between two
    // runs of plain ASCII typing.
    QTest::sendKeyEvent(QTest::Click, setup.Edit1, Qt::Key_Odiaeresis, QString(QChar(0xF6)),
                        Qt::NoModifier);
    QTest::keyClicks(setup.Edit1, QStringLiteral("rg"));
    QTest::mouseClick(setup.ok, Qt::LeftButton);
    QVERIFY(!setup.isVisible());
    const std::string file = testsupport::ReadFile(desk.data / fragtally::SettingsFileName);
    QCOMPARE(file.size(), size_t(354));
    // In the file ö is the single byte F6 of code page 1252, not the two bytes of UTF-8. The
    // escape ends before "rg", as r is no hex digit.
    QCOMPARE(desk.Stored().PlayerName, std::string("^4J\xF6rg"));
    QCOMPARE(desk.Stored().LogDirectory, desk.logs.string());

    // An empty name is a name like any other.
    setup.show();
    setup.Edit1->clear();
    QTest::mouseClick(setup.ok, Qt::LeftButton);
    QCOMPARE(desk.Stored().PlayerName, std::string());
}

void SetupDialogTest::cancelWritesNothing() {
    Desk desk;
    // Read before the dialog is built, so a write during construction or showing would be noticed
    // as well.
    const std::string before = testsupport::ReadFile(desk.data / fragtally::SettingsFileName);
    TSetupForm setup(desk.data);
    setup.show();
    QVERIFY(QTest::qWaitForWindowExposed(&setup));
    QTest::mouseDClick(setup.DirBox->viewport(), Qt::LeftButton, {},
                       PlaceOf(setup, desk.logs / "baseq3"));
    // Both the folder and the name now differ from the file, so a write of either would break the
    // comparison below.
    QTest::keyClicks(setup.Edit1, QStringLiteral("Typed"));
    QTest::mouseClick(setup.cancel, Qt::LeftButton);
    QCOMPARE(setup.result(), int(QDialog::Rejected));
    QCOMPARE(testsupport::ReadFile(desk.data / fragtally::SettingsFileName), before);
    // The next showing reads the file again.
    setup.show();
    QCOMPARE(setup.Edit1->text(), QStringLiteral("Sarge"));
    QCOMPARE(setup.OpenFolder(), Text(desk.logs));
}

void SetupDialogTest::missingFolderOpensNearestAbove() {
    Desk desk;
    // Replaces the settings made by Desk. Neither "gone" nor "deeper" exists, so the nearest
    // existing folder is two levels up, at logs.
    fragtally::testing::WriteSettingsFile(desk.data, (desk.logs / "gone" / "deeper").string(),
                                          "Sarge");
    TSetupForm setup(desk.data);
    setup.show();
    QVERIFY(QTest::qWaitForWindowExposed(&setup));
    QCOMPARE(setup.OpenFolder(), Text(desk.logs));
    // The label gives the open folder, three spaces, and then only the missing rest of the stored
    // path.
    QCOMPARE(setup.LogDir->text(), QDir::toNativeSeparators(Text(desk.logs)) + "   (" +
                                       QDir::toNativeSeparators("gone/deeper") + " not found)");
    QCOMPARE(Files(*setup.FileBox), QStringList({"qconsole.log", "readme.txt"}));
    testsupport::SaveScreenshot(setup, QStringLiteral("fragtally-setup-missing-folder"));
    // OK stores the folder that is open now.
    QTest::mouseClick(setup.ok, Qt::LeftButton);
    QCOMPARE(desk.Stored().LogDirectory, desk.logs.string());
}

void SetupDialogTest::unwritableSettingsAreReported() {
    Desk desk;
    const std::string before = testsupport::ReadFile(desk.data / fragtally::SettingsFileName);
    testsupport::MakeReadOnly(desk.data);
    TSetupForm setup(desk.data);
    setup.show();
    QVERIFY(QTest::qWaitForWindowExposed(&setup));
    // End puts the cursor behind "Sarge", so the typing adds to the name and gives "SargeTyped".
    QTest::keyClick(setup.Edit1, Qt::Key_End);
    QTest::keyClicks(setup.Edit1, QStringLiteral("Typed"));
    // The answer has to be set before the click, since the message comes up while OK is being
    // handled.
    MessageBox::setNextAnswer(QMessageBox::Ok);
    QTest::mouseClick(setup.ok, Qt::LeftButton);
    QCOMPARE(MessageBox::history().size(), size_t(1));
    QCOMPARE(MessageBox::history().front().icon, QMessageBox::Critical);
    QVERIFY2(MessageBox::history().front().text.contains(QStringLiteral("fragtally.ini")),
             qPrintable(MessageBox::history().front().text));
    // The dialog stays open with what was typed, so nothing is lost.
    QVERIFY(setup.isVisible());
    QCOMPARE(setup.Edit1->text(), QStringLiteral("SargeTyped"));
    QCOMPARE(testsupport::ReadFile(desk.data / fragtally::SettingsFileName), before);
}

void SetupDialogTest::namesOfTheStoredGamesAreOffered() {
    Desk desk;
    // "^1Bob" plays in three games, "Bob" in two, Alice in one.
    std::vector<std::string> lines;
    // The marker line ahead of each kill starts a new game; the three kills thus count as three
    // games.
    for (const char* game : {"^1Bob^7 was railed by Bob^7", "^1Bob^7 was railed by Bob^7",
                             "Alice^7 was railed by ^1Bob^7"})
        lines.insert(lines.end(), {"----- finished R_Init -----", game});
    std::string log;
    for (const std::string& line : lines)
        log += line + "\n";
    testsupport::WriteFile(desk.logs / "qconsole.log", log);
    // The store works on the same data folder as the dialog, and the log is parsed before the
    // dialog is built, so the names are there to be offered.
    fragtally::GameStore store(desk.data);
    QVERIFY(fragtally::ParseLogCommand(store, desk.logs.string(), "Sarge").outcome ==
            fragtally::ParseOutcome::Read);

    TSetupForm setup(desk.data);
    setup.show();
    QVERIFY(QTest::qWaitForWindowExposed(&setup));
    QCOMPARE(setup.Edit1->text(), QStringLiteral("Sarge"));
    QStringList offered, tooltips;
    for (int i = 0; i < setup.NameList->count(); ++i) {
        offered << setup.NameList->itemText(i);
        tooltips << setup.NameList->itemData(i, Qt::ToolTipRole).toString();
    }
    // Ordered by games played, 3, 2, 1; by alphabet Alice would precede Bob. Names that differ
    // only in colour codes stay separate, and the closing ^7 is not part of them.
    QCOMPARE(offered, QStringList({"^1Bob", "Bob", "Alice"}));
    // Painted with their codes hidden, the names are spelled out by their tooltips.
    QCOMPARE(tooltips, offered);
    // Picking one puts the exact name, codes and all, into the field.
    setup.NameList->showPopup();
    // The popup is a top-level window of its own, so the picture is taken of the view's window and
    // not of the dialog.
    testsupport::SaveScreenshot(*setup.NameList->view()->window(),
                                QStringLiteral("fragtally-setup-names"));
    setup.NameList->hidePopup();
    setup.NameList->setCurrentIndex(0);
    QCOMPARE(setup.Edit1->text(), QStringLiteral("^1Bob"));
    // Any other text can still be typed, letter case as typed, and is cut at 60.
    setup.Edit1->clear();
    QTest::keyClicks(setup.Edit1, QStringLiteral("bob"));
    // "Bob" is on offer, so completion that ignores letter case would show up here as changed
    // text.
    QCOMPARE(setup.Edit1->text(), QStringLiteral("bob"));
    QTest::keyClicks(setup.Edit1, QString(70, QLatin1Char('x')));
    QCOMPARE(setup.Edit1->text().size(), 60);
    QTest::mouseClick(setup.ok, Qt::LeftButton);
    // Three typed letters leave room for 57 of the 70 x.
    QCOMPARE(QString::fromStdString(desk.Stored().PlayerName),
             QStringLiteral("bob") + QString(57, QLatin1Char('x')));
}

QTEST_MAIN(SetupDialogTest)
#include "SetupDialogTest.moc"

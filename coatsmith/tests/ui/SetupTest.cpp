// SPDX-License-Identifier: GPL-3.0-or-later
// The set-up window driven as a user would: the first start, OK with and without a WinZip
// folder, re-running the set-up, and values the file cannot take.

#include "coatsmith/ui/Setup.h"

#include "Desk.h"
#include "coatsmith/ui/Mainform.h"
#include "platform/testsupport/Screenshot.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using coatsmith::testing::Desk;
using coatsmith::testing::Q;
using coatsmith::ui::Mainform;
using coatsmith::ui::Setup;
using suite::ui::MessageBox;
using testsupport::ReadFile;

// The tests compare coatz.cfg as a whole. It holds six values, each in double quotes on a CRLF
// line: the game folder, the WinZip flag "0" or "1", the tool's folder, then author, email and web
// address from Text1, Text2 and Text3. Dir1 and Dir2 give the two folders.
class SetupTest : public QObject {
    Q_OBJECT

private slots:
    void firstStartShowsEmptySetupAndCancelEnds();
    void okWithoutAWinzipFolderStoresTheWorkingFolder();
    void theEnginesHomeFolderIsOffered();
    void aStoredWinzipFlagWithoutItsFolderIsNoWinzipFolder();
    void rerunningSetupShowsAndKeepsTheStoredValues();
    void aValueWithADoubleQuoteIsRefused();
    void anUnwritableConfigurationIsReported();
};

// Without coatz.cfg, Start shows the set-up first. Cancel then has no model window to go back to,
// so the program ends.
void SetupTest::firstStartShowsEmptySetupAndCancelEnds() {
    Desk desk;
    desk.program->Start();
    QPointer<Setup> setup = desk.Current<Setup>();
    QVERIFY(setup);
    QVERIFY(QTest::qWaitForWindowExposed(setup));
    QCOMPARE(setup->windowTitle(), QStringLiteral("Setup"));
    QCOMPARE(setup->size(), QSize(598, 292));
    // Tells that no configuration was found; it is 0 when the set-up is run again with a stored
    // one.
    QCOMPARE(setup->nofile, 1);
    QCOMPARE(setup->Frame1->title(), QStringLiteral("Directory setup"));
    QCOMPARE(setup->Frame2->title(), QStringLiteral("Winzip setup"));
    // Nothing is stored and the Desk's home has no game folder in it, so both lists fall back to
    // the working folder.
    QCOMPARE(setup->Dir1->Folder(), Q(desk.work));
    QCOMPARE(setup->Dir2->Folder(), Q(desk.work));
    QCOMPARE(setup->Drive1->Drive(), suite::ui::DriveList::DriveOf(Q(desk.work)));
    for (QLineEdit* text : {setup->Text1, setup->Text2, setup->Text3})
        QVERIFY(text->text().isEmpty());
    // Being the default button, OK is also what Return in a text box presses.
    QVERIFY(setup->Command1->isDefault());
    testsupport::SaveScreenshot(*setup, QStringLiteral("coatsmith-setup"));

    QTest::mouseClick(setup->Command2, Qt::LeftButton);
    QTRY_VERIFY(!setup);
    QVERIFY(!desk.program->Current());
    // A cancelled first start must leave no file, or the next start would take it for a
    // configuration.
    QVERIFY(!std::filesystem::exists(desk.work / "coatz.cfg"));
}

// Dir2 is left at the working folder, which is stored with the flag "0" and so does not count as a
// WinZip folder.
void SetupTest::okWithoutAWinzipFolderStoresTheWorkingFolder() {
    Desk desk;
    desk.program->Start();
    QPointer<Setup> setup = desk.Current<Setup>();
    QVERIFY(setup);
    setup->show();
    QVERIFY(QTest::qWaitForWindowExposed(setup));
    // The parent is opened first so that baseq3 appears in the list and can be double-clicked.
    setup->Dir1->Open(Q(desk.q3.parent_path()));
    coatsmith::testing::OpenFolder(setup->Dir1, desk.q3);
    QCOMPARE(setup->Dir1->Folder(), Q(desk.q3));
    QTest::keyClicks(setup->Text1, QStringLiteral("Bob, the builder"));
    QTest::keyClick(setup->Text1, Qt::Key_Return); // Enter presses OK
    QTRY_VERIFY(!setup);
    QVERIFY(desk.Current<Mainform>());
    // The comma in the author's name does no harm, since the value stands between quotes. The two
    // boxes left empty are still written, as empty pairs of quotes, to keep six lines.
    QCOMPARE(ReadFile(desk.work / "coatz.cfg"),
             "\"" + desk.q3.string() + "\"\r\n\"0\"\r\n\"" + desk.work.string() +
                 "\"\r\n\"Bob, the builder\"\r\n\"\"\r\n\"\"\r\n");
}

// A game folder found in the user's home is offered for the game and not for the tool, and only
// when the folder with the game's data exists.
void SetupTest::theEnginesHomeFolderIsOffered() {
    Desk desk;
    // Made below the Desk's own home, so the result does not depend on what the real user has
    // installed, and made before Start, which looks for it.
    const std::filesystem::path baseoa = desk.home.home() / ".openarena" / "baseoa";
    std::filesystem::create_directories(baseoa);
    std::filesystem::create_directories(desk.home.home() / ".q3a"); // no baseq3 in it yet
    desk.program->Start();
    QPointer<Setup> setup = desk.Current<Setup>();
    QVERIFY(setup);
    setup->show();
    QVERIFY(QTest::qWaitForWindowExposed(setup));
    // A first start opens it, and the drive list keeps it beside the drives.
    QCOMPARE(setup->Dir1->Folder(), Q(baseoa));
    QCOMPARE(setup->Dir2->Folder(), Q(desk.work));
    const int place = setup->Drive1->findData(Q(baseoa));
    // Not the first entry, so place - 1 below is a valid index.
    QVERIFY(place > 0);
    QCOMPARE(setup->Drive1->itemText(place), Q(baseoa) + QStringLiteral(" [OpenArena]"));
    // The folder .q3a alone is not enough; without baseq3 in it there is nothing to open.
    QCOMPARE(setup->Drive1->findData(Q(desk.home.home() / ".q3a" / "baseq3")), -1);
    // The second drive list serves the tool's folder, where a game folder has no use.
    QCOMPARE(setup->Drive2->findData(Q(baseoa)), -1);

    // Chosen in the drive list, it opens again.
    setup->Dir1->Open(Q(desk.work));
    // The entry above is set by code and the last step is made with the Down key, so the folder
    // opens through a choice as a user makes it. With place 1, for example, the list goes from 0
    // to 1.
    setup->Drive1->setCurrentIndex(place - 1);
    QTest::keyClick(setup->Drive1, Qt::Key_Down);
    QCOMPARE(setup->Dir1->Folder(), Q(baseoa));
    QTest::mouseClick(setup->Command1, Qt::LeftButton);
    QTRY_VERIFY(!setup);
    QVERIFY(ReadFile(desk.work / "coatz.cfg").starts_with("\"" + baseoa.string() + "\"\r\n"));
}

// The file stops after two of its six values: it says that WinZip is set up but not where.
void SetupTest::aStoredWinzipFlagWithoutItsFolderIsNoWinzipFolder() {
    Desk desk;
    testsupport::WriteFile(desk.work / "coatz.cfg", "\"" + desk.q3.string() + "\"\r\n\"1\"\r\n");
    // Set before the window is shown, because the message about the short file comes while
    // ShowSetup is still running.
    MessageBox::setNextAnswer(QMessageBox::Ok);
    Setup* setup = desk.program->ShowSetup();
    QCOMPARE(MessageBox::history().size(), size_t(1)); // the short file is told
    // The value that could be read is kept although the rest is missing.
    QCOMPARE(setup->Dir1->Folder(), Q(desk.q3));
    QCOMPARE(setup->Dir2->Folder(), Q(desk.work));
    QTest::mouseClick(setup->Command1, Qt::LeftButton);
    // OK turns the flag back to "0", puts the working folder in the third place and fills up the
    // missing lines, so the next start reads a complete file.
    QCOMPARE(ReadFile(desk.work / "coatz.cfg"), "\"" + desk.q3.string() + "\"\r\n\"0\"\r\n\"" +
                                                    desk.work.string() +
                                                    "\"\r\n\"\"\r\n\"\"\r\n\"\"\r\n");
}

// Opens the set-up three times from the model window and leaves it by Cancel, by Escape and by OK.
// The file must be the same, byte for byte, after Cancel and after OK.
void SetupTest::rerunningSetupShowsAndKeepsTheStoredValues() {
    Desk desk;
    desk.Configure((desk.root / "wz").string(), "Bob, the builder");
    // The folder has to exist for the second list to open it.
    std::filesystem::create_directory(desk.root / "wz");
    const std::string stored = ReadFile(desk.work / "coatz.cfg");
    desk.program->Start();
    QVERIFY(desk.Current<Mainform>());
    QTest::mouseClick(desk.Current<Mainform>()->runsetup, Qt::LeftButton);
    QPointer<Setup> setup = desk.Current<Setup>();
    QVERIFY(setup);
    QCOMPARE(setup->nofile, 0);
    QCOMPARE(setup->Dir1->Folder(), Q(desk.q3));
    QCOMPARE(setup->Dir2->Folder(), Q(desk.root / "wz"));
    QCOMPARE(setup->Text1->text(), QStringLiteral("Bob, the builder"));
    QCOMPARE(setup->Text2->text(), QStringLiteral("bob@example.org"));

    // Cancel goes back to the model window and writes nothing; so does Escape.
    setup->Text1->setText(QStringLiteral("changed"));
    QTest::mouseClick(setup->Command2, Qt::LeftButton);
    QTRY_VERIFY(!setup);
    QVERIFY(desk.Current<Mainform>());
    // The changed author was in the text box only; Cancel must not bring it into the file.
    QCOMPARE(ReadFile(desk.work / "coatz.cfg"), stored);
    QTest::mouseClick(desk.Current<Mainform>()->runsetup, Qt::LeftButton);
    // Each run makes a new window and the pointer to the old one has turned null, so it is fetched
    // again.
    setup = desk.Current<Setup>();
    QTest::keyClick(setup, Qt::Key_Escape);
    QTRY_VERIFY(!setup);
    QVERIFY(desk.Current<Mainform>());

    // OK without changes stores the same values again.
    QTest::mouseClick(desk.Current<Mainform>()->runsetup, Qt::LeftButton);
    setup = desk.Current<Setup>();
    QTest::mouseClick(setup->Command1, Qt::LeftButton);
    QTRY_VERIFY(!setup);
    // A full comparison also covers the flag "1", the tool's folder and the comma in the author's
    // name.
    QCOMPARE(ReadFile(desk.work / "coatz.cfg"), stored);
}

// A quote inside a value would end it early when the file is read back, so the value is refused
// before anything is written.
void SetupTest::aValueWithADoubleQuoteIsRefused() {
    Desk desk;
    desk.Configure();
    const std::string stored = ReadFile(desk.work / "coatz.cfg");
    Setup* setup = desk.program->ShowSetup();
    setup->Text3->setText(QStringLiteral("say \"hi\""));
    MessageBox::setNextAnswer(QMessageBox::Ok);
    QTest::mouseClick(setup->Command1, Qt::LeftButton);
    QCOMPARE(MessageBox::history().size(), size_t(1));
    QCOMPARE(MessageBox::history().front().icon, QMessageBox::Warning);
    // The message names the field at fault, here the one of Text3.
    QCOMPARE(MessageBox::history().front().text,
             QStringLiteral("The web address cannot hold a double quote or a line break: "
                            "coatz.cfg keeps every value between double quotes. Please change "
                            "it."));
    // The same window stays open, so the other entries are not lost.
    QCOMPARE(desk.Current<Setup>(), setup);
    QCOMPARE(ReadFile(desk.work / "coatz.cfg"), stored);
}

// A file that cannot be written must cost the user neither the new entries nor the old
// configuration.
void SetupTest::anUnwritableConfigurationIsReported() {
    Desk desk;
    desk.Configure();
    const std::string stored = ReadFile(desk.work / "coatz.cfg");
    // Done after Configure has written the file. It can still be read, so the window shows the
    // stored values as usual.
    testsupport::MakeReadOnly(desk.work / "coatz.cfg");
    Setup* setup = desk.program->ShowSetup();
    setup->Text1->setText(QStringLiteral("Alice"));
    MessageBox::setNextAnswer(QMessageBox::Ok);
    QTest::mouseClick(setup->Command1, Qt::LeftButton);
    QCOMPARE(MessageBox::history().size(), size_t(1));
    // Only the path is looked for, as the rest of the message is left open.
    QVERIFY2(MessageBox::history().front().text.contains(Q(desk.work / "coatz.cfg")),
             qPrintable(MessageBox::history().front().text));
    QCOMPARE(desk.Current<Setup>(), setup);
    // What was typed is still in the box, so OK can be pressed again once the file can be written.
    QCOMPARE(setup->Text1->text(), QStringLiteral("Alice"));
    QCOMPARE(ReadFile(desk.work / "coatz.cfg"), stored);
}

QTEST_MAIN(SetupTest)
#include "SetupTest.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
// The completion window driven as a user would: the icon, the read-me and a package built by the
// suite's own wzzip and read back, the end of the program or another skin, and every failure.

#include "coatsmith/ui/Final.h"

#include "Desk.h"
#include "coatsmith/ui/Addimage.h"
#include "coatsmith/ui/Mainform.h"
#include "platform/File.h"
#include "platform/ZipReader.h"
#include "platform/testsupport/Screenshot.h"

#include <QCheckBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTimer>
#include <map>

using coatsmith::testing::Desk;
using coatsmith::testing::Q;
using coatsmith::ui::Final;
using suite::ui::MessageBox;
using testsupport::ReadFile;

namespace {

// The completion window for a skin ("red baron") of sarge, its two images chosen.
Final* OpenFinal(Desk& desk, const std::string& wzdir = WZZIP_FOLDER,
                 const QString& skin = QStringLiteral("red baron")) {
    // Both files must be on disk before the clicks below: coatz.cfg gives the game folder and the
    // tool's folder, and Next looks for sarge.cfg in the working folder. An empty wzdir makes
    // Configure store the flag "0" with the working folder as the tool's folder.
    desk.Configure(wzdir);
    desk.SargeModel();
    coatsmith::ui::Mainform* form = desk.program->ShowMainform();
    form->Dir1->Open(Q(desk.sarge));
    form->Text1->insert(skin); // as typed; QTest types ASCII only
    QTest::mouseClick(form->Command1, Qt::LeftButton);
    // Next has put the image window in the model window's place by now. Current gives null when
    // the window on show is of another class.
    auto* images = desk.Current<coatsmith::ui::Addimage>();
    // The sarge.cfg of the Desk names two images, aa and bb, so the second choice completes the
    // skin and brings up the completion window.
    for (const char* file : {"face.tga", "body.JPG"}) {
        coatsmith::testing::Select(images->File1, QString::fromLatin1(file));
        QTest::mouseClick(images->Command1, Qt::LeftButton);
    }
    // Null when the run stopped at an earlier window, so each test checks the result with QVERIFY
    // before it uses it.
    return desk.Current<Final>();
}

// Reads a package back as a map from entry name to content. Two entries of one name would count
// once, the later one kept. An archive that cannot be read gives an empty map and a warning with
// the reason, so the caller's check of the size fails with the cause in the log.
std::map<std::string, std::string> Package(const std::filesystem::path& path) {
    std::map<std::string, std::string> entries;
    platform::Result<std::vector<platform::ZipEntry>> read =
        platform::ReadZipEntries(path, 1 << 24);
    if (!read)
        qWarning("%s", read.error().c_str());
    else
        for (platform::ZipEntry& entry : *read)
            entries[entry.name] = entry.bytes;
    return entries;
}

} // namespace

// Each test makes its own Desk, which means new folders, a new program and an empty message
// history, so the tests do not depend on their order and history sizes count from zero. Where a
// message is expected, its answer is set before the click that raises it. Where the window is to
// end, a QPointer turns null as the window is deleted, and QTRY_VERIFY runs the event loop until
// then.
class FinalTest : public QObject {
    Q_OBJECT

private slots:
    void createWithNoBoxCheckedWritesOnlyTheIconAndEnds();
    void makesTheReadmeAndThePackageWithWzzip();
    void theReadmeIsTextOfTheCodePageWhateverTheNames();
    void anotherSkinGoesBackToTheModelWindow();
    void withoutWinzipItWarnsAndStillEnds();
    void aFailingToolIsToldAndTheWindowStays();
    void aPackageUnderwayInTheSameFolderIsWaitedForThenTold();
    void theCloseBoxWaitsForTheTool();
    void anIconOfAnotherSizeIsUsedOnlyWhenTheUserSaysSo();
    void anIconOfTheGamesOwnSizeIsTakenWithoutAQuestion();
};

// With the three boxes left clear, Create has just the icon to write, and the program ends
// afterwards.
void FinalTest::createWithNoBoxCheckedWritesOnlyTheIconAndEnds() {
    Desk desk;
    // The window is deleted during the test; a plain pointer would dangle and could not show that
    // it is gone.
    QPointer<Final> final = OpenFinal(desk);
    QVERIFY(final);
    QVERIFY(QTest::qWaitForWindowExposed(final));
    QCOMPARE(final->windowTitle(), QStringLiteral("Skin creation complete"));
    QCOMPARE(final->size(), QSize(374, 283));
    QCOMPARE(final->Label1->text(),
             QStringLiteral("The .skin files have been created.  Please select the file you wish "
                            "to use as your 64X64 TGA icon file from the list below:"));
    // The folder also holds body.JPG and notes.txt, which must not be offered. The extension
    // counts in either case, as icon.TGA shows.
    QCOMPARE(coatsmith::testing::Names(final->File1), QStringList({"face.tga", "icon.TGA"}));
    for (QCheckBox* box : {final->Check1, final->Check2, final->Check3})
        QVERIFY(!box->isChecked());
    testsupport::SaveScreenshot(*final, QStringLiteral("coatsmith-final"));

    QTest::mouseClick(final->Command1, Qt::LeftButton); // no icon selected: nothing
    QVERIFY(final);
    coatsmith::testing::Select(final->File1, QStringLiteral("icon.TGA"));
    QTest::keyClick(final->File1, Qt::Key_Return); // Create is no default button
    QVERIFY(final->isVisible());
    QTest::mouseClick(final->Command1, Qt::LeftButton);
    // The deletion may come some time after the click, so the check is repeated while events are
    // handled.
    QTRY_VERIFY(!final);
    // No window follows this one, which is how the end of the program shows here.
    QVERIFY(!desk.program->Current());
    // The icon is a copy of the chosen file, byte for byte, under a name made from the skin's
    // name.
    QCOMPARE(ReadFile(desk.sarge / "icon_red baron.tga"), coatsmith::testing::Tga());
    // The read-me belongs to Check2 and the file list to Check1. Both were clear, so neither file
    // may appear.
    QVERIFY(!std::filesystem::exists(desk.sarge / "readme_red baron.txt"));
    QVERIFY(!std::filesystem::exists(desk.q3 / "filelist.txt"));
}

// Follows the package from the ticked boxes through filelist.txt, which names what goes in, to the
// entries read back from the finished archive.
void FinalTest::makesTheReadmeAndThePackageWithWzzip() {
    Desk desk;
    // Kept to show at the end that running the tool in another folder did not change the folder of
    // this process.
    const std::filesystem::path before = std::filesystem::current_path();
    QPointer<Final> final = OpenFinal(desk);
    QVERIFY(final);
    coatsmith::testing::Select(final->File1, QStringLiteral("face.tga"));
    final->Check2->setChecked(true);
    final->Check1->setChecked(true);
    QTest::mouseClick(final->Command1, Qt::LeftButton);
    QTRY_VERIFY(!final);
    // Success is silent: a message here would mean that a step failed or asked something.
    QVERIFY(MessageBox::history().empty());

    // The read-me starts with the date in the locale's short form, so the expected text is made
    // with the same call and fits whatever locale the test runs under.
    const std::string today =
        QLocale().toString(QDate::currentDate(), QLocale::ShortFormat).toStdString();
    // Author and email are the values Configure stored. The web address it stores is empty, so its
    // line ends after the padding. Lines end in CRLF, the last one too.
    QCOMPARE(ReadFile(desk.sarge / "readme_red baron.txt"),
             today + "\r\n" + std::string(49, '=') +
                 "\r\nSkin:    red baron\r\nAuthor:  Bob\r\nEmail:   bob@example.org\r\n"
                 "Web:     \r\n\r\nThis skin was created for the Q3A sarge model\r\n");
    // Paths are relative to the baseq3 folder and use backslashes: first the two images in the
    // order they were chosen, then one .skin file for each part of sarge.cfg (head and upper), the
    // read-me, and the icon by a wildcard.
    QCOMPARE(ReadFile(desk.q3 / "filelist.txt"),
             std::string("models\\players\\sarge\\face.tga\r\n"
                         "models\\players\\sarge\\body.JPG\r\n"
                         "models\\players\\sarge\\head_red baron.skin\r\n"
                         "models\\players\\sarge\\upper_red baron.skin\r\n"
                         "models\\players\\sarge\\readme_red baron.txt\r\n"
                         "models\\players\\sarge\\icon_red baron.*\r\n"));
    const std::map<std::string, std::string> package = Package(desk.q3 / "skin_red baron.PK3");
    const std::string folder = "models/players/sarge/";
    // Two images, two .skin files, the read-me and the icon make six. An unreadable package gives
    // an empty map and stops the test here, before at() could throw for a missing name.
    QCOMPARE(package.size(), size_t(6));
    // Entry names use forward slashes although filelist.txt has backslashes. The wildcard of the
    // list has become the one icon file that matches it.
    QCOMPARE(package.at(folder + "icon_red baron.tga"), coatsmith::testing::Tga());
    QCOMPARE(package.at(folder + "body.JPG"), std::string("jpeg"));
    QCOMPARE(package.at(folder + "head_red baron.skin"),
             ReadFile(desk.sarge / "head_red baron.skin"));
    QCOMPARE(package.at(folder + "readme_red baron.txt"),
             ReadFile(desk.sarge / "readme_red baron.txt"));
    // The tool ran in the baseq3 folder; the program's own working folder never moved.
    QCOMPARE(std::filesystem::current_path(), before);
}

// Two names reach the read-me by different ways: the skin's name is typed as Unicode, while the
// author's name is already held as code page bytes.
void FinalTest::theReadmeIsTextOfTheCodePageWhateverTheNames() {
    Desk desk;
    // The bytes C3 BC are the UTF-8 form of one letter. In the read-me the same letter must be the
    // single byte FC.
    QPointer<Final> final = OpenFinal(desk, WZZIP_FOLDER, QString::fromUtf8("M\xC3\xBCller"));
    QVERIFY(final);
    // Set after the window has opened, so the text must be made from the state as it is when
    // Create is pressed.
    desk.program->State().authorname = "J\xF6rg"; // as Setup keeps it
    coatsmith::testing::Select(final->File1, QStringLiteral("face.tga"));
    final->Check2->setChecked(true);
    QTest::mouseClick(final->Command1, Qt::LeftButton);
    QTRY_VERIFY(!final);
    // The file is named as the file system spells the name; its text is in the code page.
    const std::string readme = ReadFile(desk.sarge / "readme_M\xC3\xBCller.txt");
    // The author's byte F6 must come through unchanged; converting it a second time would spoil
    // it. The whole read-me is printed when the search fails.
    QVERIFY2(readme.find("\r\nSkin:    M\xFCller\r\nAuthor:  J\xF6rg\r\n") != std::string::npos,
             readme.c_str());
}

// With Check3 ticked, Create leads back to an empty model window where the other tests see the
// program end.
void FinalTest::anotherSkinGoesBackToTheModelWindow() {
    Desk desk;
    Final* final = OpenFinal(desk);
    QVERIFY(final);
    // The icon picked may be the icon file of an earlier run with the same name.
    testsupport::WriteFile(desk.sarge / "icon_red baron.tga", coatsmith::testing::Tga());
    // The icon file was written after the list had been filled, so the same folder is set again to
    // have the file listed for Select.
    final->File1->SetFolder(final->File1->Folder());
    coatsmith::testing::Select(final->File1, QStringLiteral("icon_red baron.tga"));
    final->Check3->setChecked(true);
    QTest::mouseClick(final->Command1, Qt::LeftButton);
    QTRY_VERIFY(desk.Current<coatsmith::ui::Mainform>());
    // Source and target are the same file here. Opening the target for writing before the source
    // is read would leave it empty, so the content is compared in full.
    QCOMPARE(ReadFile(desk.sarge / "icon_red baron.tga"), coatsmith::testing::Tga());
    // The earlier skin's name must not be carried over to the next skin.
    QVERIFY(desk.Current<coatsmith::ui::Mainform>()->Text1->text().isEmpty());
    QVERIFY(MessageBox::history().empty());
}

// A package is asked for without a tool folder. That costs the package but not the icon, and the
// window still ends, unlike after a tool that fails.
void FinalTest::withoutWinzipItWarnsAndStillEnds() {
    Desk desk;
    QPointer<Final> final = OpenFinal(desk, "");
    QVERIFY(final);
    coatsmith::testing::Select(final->File1, QStringLiteral("face.tga"));
    final->Check1->setChecked(true);
    MessageBox::setNextAnswer(QMessageBox::Ok);
    QTest::mouseClick(final->Command1, Qt::LeftButton);
    // Checked without waiting, since the warning is raised and answered while the click is being
    // handled.
    QCOMPARE(MessageBox::history().size(), size_t(1));
    QCOMPARE(MessageBox::history()[0].icon, QMessageBox::Warning);
    QCOMPARE(MessageBox::history()[0].caption, QStringLiteral("Winzip not setup"));
    QCOMPARE(MessageBox::history()[0].text,
             QStringLiteral("You have not set up Winzip Command line. Please run the setup "
                            "program. No PK3 files have been generated"));
    QTRY_VERIFY(!final);
    // The icon is written in spite of the warning, while the package step stops before it writes
    // its list.
    QVERIFY(std::filesystem::exists(desk.sarge / "icon_red baron.tga"));
    QVERIFY(!std::filesystem::exists(desk.q3 / "filelist.txt"));
}

// Two failures in one window: a tool that cannot be started, then one that starts and reports an
// error. The window stays after both, so the user can correct the cause and press Create again.
void FinalTest::aFailingToolIsToldAndTheWindowStays() {
    Desk desk;
    // The folder exists and is stored with the flag "1", so the program takes the tool as set up
    // and fails only when it tries to start wzzip there.
    std::filesystem::create_directory(desk.root / "empty");
    Final* final = OpenFinal(desk, (desk.root / "empty").string());
    QVERIFY(final);
    coatsmith::testing::Select(final->File1, QStringLiteral("face.tga"));
    final->Check1->setChecked(true);
    MessageBox::setNextAnswer(QMessageBox::Ok);
    QTest::mouseClick(final->Command1, Qt::LeftButton);
    QCOMPARE(MessageBox::history().size(), size_t(1));
    // Only the start is compared, up to the colon; the reason that follows is left open.
    QVERIFY2(MessageBox::history()[0].text.startsWith(QStringLiteral("Cannot start ") +
                                                      Q(desk.root / "empty" / "wzzip") + ": "),
             qPrintable(MessageBox::history()[0].text));
    QCOMPARE(desk.Current<Final>(), final);

    // The real tool, with an archive it cannot update: its own words are shown.
    desk.program->State().wzdir = WZZIP_FOLDER;
    // This file has the name the package would get but is no archive, so the real tool starts and
    // then refuses it.
    testsupport::WriteFile(desk.q3 / "skin_red baron.PK3", "not a zip archive");
    MessageBox::setNextAnswer(QMessageBox::Ok);
    QTest::mouseClick(final->Command1, Qt::LeftButton);
    QCOMPARE(MessageBox::history().size(), size_t(2));
    // The program's own sentence comes first, then on a new line what wzzip said.
    QCOMPARE(MessageBox::history()[1].text,
             QStringLiteral("The package ") + Q(desk.q3 / "skin_red baron.PK3") +
                 QStringLiteral(" was not made:\nwzzip: cannot write archive ") +
                 Q(desk.q3 / "skin_red baron.PK3") + QStringLiteral(": Not a zip archive"));
    QCOMPARE(desk.Current<Final>(), final);
    // A failed run must leave the file that was there before as it was.
    QCOMPARE(ReadFile(desk.q3 / "skin_red baron.PK3"), std::string("not a zip archive"));
}

// The folder lock guards filelist.txt, whose name is the same for whichever skin is packed, so two
// programs working in one baseq3 folder would overwrite each other's list.
void FinalTest::aPackageUnderwayInTheSameFolderIsWaitedForThenTold() {
    Desk desk;
    Final* final = OpenFinal(desk);
    QVERIFY(final);
    coatsmith::testing::Select(final->File1, QStringLiteral("face.tga"));
    final->Check1->setChecked(true);
    // Another coatsmith holds the baseq3 folder while its tool reads its filelist.txt.
    testsupport::WriteFile(desk.q3 / "filelist.txt", "the other one's list\r\n");
    // A wait of zero takes the lock at once or not at all. It is held until other is reset further
    // down.
    auto other = platform::FolderLock::Acquire(desk.q3, std::chrono::milliseconds(0));
    QVERIFY(other);
    MessageBox::setNextAnswer(QMessageBox::Ok);
    // Desk gives the program 100 milliseconds to wait for the lock, so this click comes back soon
    // with the message.
    QTest::mouseClick(final->Command1, Qt::LeftButton);
    QCOMPARE(MessageBox::history().size(), size_t(1));
    QCOMPARE(MessageBox::history()[0].text,
             QStringLiteral("Another coatsmith is making a package in ") + Q(desk.q3) +
                 QStringLiteral(": try again when it is done"));
    QCOMPARE(desk.Current<Final>(), final);
    // The list is unchanged, so the lock has to be asked for before the list is written, not just
    // before the tool is started.
    QCOMPARE(ReadFile(desk.q3 / "filelist.txt"), std::string("the other one's list\r\n"));
    QVERIFY(!std::filesystem::exists(desk.q3 / "skin_red baron.PK3"));

    // Once the other one is done, Create makes the package.
    other = {};
    // From here the window is expected to go, so it is watched through a QPointer; the plain
    // pointer was enough while it stayed.
    QPointer<Final> open = final;
    QTest::mouseClick(final->Command1, Qt::LeftButton);
    QTRY_VERIFY(!open);
    // One entry fewer than the six of the full package, because the read-me was not asked for.
    QCOMPARE(Package(desk.q3 / "skin_red baron.PK3").size(), size_t(5));
}

// Closing the window while the tool runs must neither remove the window at once nor cut the
// package short.
void FinalTest::theCloseBoxWaitsForTheTool() {
    Desk desk;
    // A tool that takes its time before it does its work.
    const std::filesystem::path slow = desk.root / "slow";
    std::filesystem::create_directory(slow);
    // The script sleeps for a second and then becomes the real wzzip with the same arguments, so
    // the package comes out as usual, only later.
    testsupport::WriteFile(slow / "wzzip",
                           "#!/bin/sh\nsleep 1\nexec '" WZZIP_FOLDER "/wzzip' \"$@\"\n");
    // The script needs the right to be executed before the program can start it.
    std::filesystem::permissions(slow / "wzzip", std::filesystem::perms::owner_all);
    QPointer<Final> final = OpenFinal(desk, slow.string());
    QVERIFY(final);
    coatsmith::testing::Select(final->File1, QStringLiteral("face.tga"));
    final->Check1->setChecked(true);
    bool openWhileWaiting = false;
    // Fires during the click below, 300 milliseconds in, and looks again 100 milliseconds after
    // asking to close. That is about 400 of the tool's 1000 milliseconds, so it is still asleep.
    // The timer must be set first, because the click returns only after the tool is done.
    QTimer::singleShot(300, final, [&] {
        final->close();
        QTest::qWait(100);
        openWhileWaiting = final && final->isVisible();
    });
    QTest::mouseClick(final->Command1, Qt::LeftButton);
    // Stays false too when the timer did not run during the click, so this also shows that the
    // window handles events while it waits.
    QVERIFY(openWhileWaiting);
    QTRY_VERIFY(!final);
    // The five entries show that the tool finished its work in spite of the attempt to close.
    QCOMPARE(Package(desk.q3 / "skin_red baron.PK3").size(), size_t(5));
}

// Asks about an odd size before anything is written, so No leaves the window open and the folder
// as it was, and Yes carries on with the same file.
void FinalTest::anIconOfAnotherSizeIsUsedOnlyWhenTheUserSaysSo() {
    Desk desk;
    // Written before the window opens, so that the list has it from the start.
    testsupport::WriteFile(desk.sarge / "big.tga", coatsmith::testing::Tga(96, 96));
    QPointer<Final> final = OpenFinal(desk);
    QVERIFY(final);
    coatsmith::testing::Select(final->File1, QStringLiteral("big.tga"));
    MessageBox::setNextAnswer(QMessageBox::No);
    QTest::mouseClick(final->Command1, Qt::LeftButton);
    QCOMPARE(MessageBox::history().size(), size_t(1));
    QCOMPARE(MessageBox::history()[0].text,
             Q(desk.sarge / "big.tga") +
                 QStringLiteral(" is 96 x 96 pixels; the game shows icons of 64 x 64 or 128 x 128 "
                                "pixels, and shows this one badly.\nUse it anyway?"));
    QVERIFY(final);
    // The refused icon must leave no file behind, not even an empty one.
    QVERIFY(!std::filesystem::exists(desk.sarge / "icon_red baron.tga"));

    MessageBox::setNextAnswer(QMessageBox::Yes);
    QTest::mouseClick(final->Command1, Qt::LeftButton);
    QTRY_VERIFY(!final);
    // The image is taken as it is and not scaled: 18 header bytes and 96 x 96 x 4 bytes of pixels,
    // 36882 in all.
    QCOMPARE(ReadFile(desk.sarge / "icon_red baron.tga"), coatsmith::testing::Tga(96, 96));
}

// The second size the game shows well, 128 x 128, must pass as quietly as 64 x 64 does in the
// other tests.
void FinalTest::anIconOfTheGamesOwnSizeIsTakenWithoutAQuestion() {
    Desk desk;
    testsupport::WriteFile(desk.sarge / "game.tga", coatsmith::testing::Tga(128, 128));
    QPointer<Final> final = OpenFinal(desk);
    QVERIFY(final);
    coatsmith::testing::Select(final->File1, QStringLiteral("game.tga"));
    QTest::mouseClick(final->Command1, Qt::LeftButton);
    QTRY_VERIFY(!final);
    // No answer was set either, as no question is expected.
    QVERIFY(MessageBox::history().empty());
    QCOMPARE(ReadFile(desk.sarge / "icon_red baron.tga"), coatsmith::testing::Tga(128, 128));
}

// Supplies main() with the application object that widgets need and runs the private slots in
// turn. The class is declared in a .cpp file, so its moc code has to be included after it.
QTEST_MAIN(FinalTest)
#include "FinalTest.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
// The model window driven as a user would: the model taken from the opened folder, Next's checks
// in their order, and the model file made from the model's default skin.

#include "coatsmith/ui/Mainform.h"

#include "Desk.h"
#include "coatsmith/ui/Addimage.h"
#include "coatsmith/ui/Setup.h"
#include "platform/testsupport/Screenshot.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using coatsmith::testing::Desk;
using coatsmith::testing::OpenFolder;
using coatsmith::testing::Q;
using coatsmith::ui::Mainform;
using suite::ui::MessageBox;

namespace {

// Reads the colour from the label's palette, where the window text role is what a label draws its
// text with, so red and black can be told apart without looking at pixels.
QColor TextColour(const QLabel* label) {
    return label->palette().color(QPalette::WindowText);
}

} // namespace

// The tests work on two sides of the window: the folder list, which sets the model's label and the
// name in the program's state, and the buttons, which act on that state. Each test has a Desk of
// its own, so the message history starts empty and a later message in the same test is found at
// the next index or at back().
class MainformTest : public QObject {
    Q_OBJECT

private slots:
    void opensAtThePlayersFolderWithNoneSelectedInRed();
    void theModelIsTheOpenedFolderBelowPlayers();
    void nextChecksTheModelFileFirstThenTheName();
    void aSkinNameWithAPathIsRefused();
    void aNameOfTheModelsOwnSkinIsAskedAbout();
    void makesAModelFileFromTheDefaultSkin();
    void aMissingPlayersFolderShowsTheNearestFolderAbove();
    void cancelEnds();
};

// With a complete coatz.cfg, Start goes straight to the model window and not to the set-up.
void MainformTest::opensAtThePlayersFolderWithNoneSelectedInRed() {
    Desk desk;
    desk.Configure();
    desk.program->Start();
    QPointer<Mainform> form = desk.Current<Mainform>();
    QVERIFY(form);
    QVERIFY(QTest::qWaitForWindowExposed(form));
    QCOMPARE(form->windowTitle(), QStringLiteral("Quake 3 Arena Coatsmith - Model selection"));
    QCOMPARE(form->size(), QSize(453, 285));
    // The list opens at models/players below the stored game folder, so the models are one step
    // away.
    QCOMPARE(form->Dir1->Folder(), Q(desk.players));
    QCOMPARE(form->selectedmodel->text(), QStringLiteral("None Selected"));
    QCOMPARE(TextColour(form->selectedmodel), QColor(255, 0, 0));
    QVERIFY(form->Text1->text().isEmpty());
    // The working folder handed to the program, not the folder the test process runs in.
    QCOMPARE(desk.program->State().startdir, desk.work.string());
    testsupport::SaveScreenshot(*form, QStringLiteral("coatsmith-mainform"));

    // Nothing is open below players: Next does nothing and says nothing.
    QTest::keyClicks(form->Text1, QStringLiteral("red"));
    // A name has been typed, so the silence can come only from the missing model.
    QTest::mouseClick(form->Command1, Qt::LeftButton);
    QCOMPARE(desk.Current<Mainform>(), form.data());
    QVERIFY(MessageBox::history().empty());
}

// The model's name is the part of the opened path that lies below players, which may be more than
// one folder deep.
void MainformTest::theModelIsTheOpenedFolderBelowPlayers() {
    Desk desk;
    desk.Configure();
    Mainform* form = desk.program->ShowMainform();
    // OpenFolder double-clicks at the place where the item is drawn, so the window has to be on
    // the screen first.
    QVERIFY(QTest::qWaitForWindowExposed(form));
    // A click only highlights; the model counts once its folder is opened.
    OpenFolder(form->Dir1, desk.sarge);
    QCOMPARE(form->selectedmodel->text(), QStringLiteral("sarge"));
    QCOMPARE(TextColour(form->selectedmodel), QColor(0, 0, 0));
    OpenFolder(form->Dir1, desk.sarge / "old");
    // Two levels down, the name is the whole path sarge/old and not just its last folder.
    QCOMPARE(form->selectedmodel->text(), Q("sarge" / std::filesystem::path("old")));
    QCOMPARE(desk.program->State().modelname, (std::filesystem::path("sarge") / "old").string());

    // The models folder, shorter than players: None Selected in red again.
    form->Dir1->Open(Q(desk.q3 / "models"));
    QCOMPARE(TextColour(form->selectedmodel), QColor(255, 0, 0));
    // The state holds the label's words and not an empty string, so code that tests for a missing
    // model has to compare with these words.
    QCOMPARE(desk.program->State().modelname, std::string("None Selected"));
}

// Both the model file and the name are missing at first, so the single message of the first click
// shows which check comes first.
void MainformTest::nextChecksTheModelFileFirstThenTheName() {
    Desk desk;
    desk.Configure();
    Mainform* form = desk.program->ShowMainform();
    form->Dir1->Open(Q(desk.sarge));
    MessageBox::setNextAnswer(QMessageBox::Ok);
    QTest::mouseClick(form->Command1, Qt::LeftButton);
    // One message, not two: the first check that fails ends the handling of the click.
    QCOMPARE(MessageBox::history().size(), size_t(1));
    QCOMPARE(MessageBox::history()[0].icon, QMessageBox::Warning);
    QCOMPARE(MessageBox::history()[0].caption, QStringLiteral("Model config file not found"));
    QCOMPARE(MessageBox::history()[0].text,
             QStringLiteral("Error encountered while trying to open sarge.cfg"));
    QCOMPARE(MessageBox::history()[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));

    // The file appears while the window is open, and the next click must find it without the model
    // being opened again.
    desk.SargeModel();
    MessageBox::setNextAnswer(QMessageBox::Ok);
    QTest::mouseClick(form->Command1, Qt::LeftButton);
    QCOMPARE(MessageBox::history().size(), size_t(2));
    QCOMPARE(MessageBox::history()[1].caption, QStringLiteral("No name"));
    // The blank at the end belongs to the message.
    QCOMPARE(MessageBox::history()[1].text, QStringLiteral("Please type a name for your skin "));
    QCOMPARE(desk.Current<Mainform>(), form);

    // A name of two blanks goes on to the images.
    QTest::keyClicks(form->Text1, QStringLiteral("  "));
    // Return in the name box does the work of Next.
    QTest::keyClick(form->Text1, Qt::Key_Return);
    QTRY_VERIFY(desk.Current<coatsmith::ui::Addimage>());
    // The blanks are kept as typed: a name counts as missing when it is empty, not when it is
    // blank.
    QCOMPARE(desk.program->State().skinname, std::string("  "));
}

// The name goes into file names such as head_<name>.skin, where a separator would send the file to
// another folder.
void MainformTest::aSkinNameWithAPathIsRefused() {
    Desk desk;
    desk.Configure();
    desk.SargeModel();
    Mainform* form = desk.program->ShowMainform();
    form->Dir1->Open(Q(desk.sarge));
    QTest::keyClicks(form->Text1, QStringLiteral("../../evil"));
    MessageBox::setNextAnswer(QMessageBox::Ok);
    QTest::mouseClick(form->Command1, Qt::LeftButton);
    QCOMPARE(MessageBox::history().size(), size_t(1));
    // The message quotes the name as it was typed and tells of both separators, though only the
    // slash is tried here.
    QCOMPARE(MessageBox::history()[0].text,
             QStringLiteral("The skin name \"../../evil\" cannot be used: it becomes part of file "
                            "names, which cannot hold a / or \\."));
    // The window stays open so that the name can be corrected.
    QCOMPARE(desk.Current<Mainform>(), form);
}

// Covers both answers to the question. The name is typed with a capital and still matches the red
// team's skin, so the comparison ignores case.
void MainformTest::aNameOfTheModelsOwnSkinIsAskedAbout() {
    Desk desk;
    desk.Configure();
    desk.SargeModel();
    Mainform* form = desk.program->ShowMainform();
    form->Dir1->Open(Q(desk.sarge));
    QTest::keyClicks(form->Text1, QStringLiteral("Red"));
    MessageBox::setNextAnswer(QMessageBox::No);
    QTest::mouseClick(form->Command1, Qt::LeftButton);
    QCOMPARE(MessageBox::history().size(), size_t(1));
    const MessageBox::Shown& asked = MessageBox::history()[0];
    QCOMPARE(asked.icon, QMessageBox::Question);
    QCOMPARE(asked.text, QStringLiteral("The name \"Red\" is that of sarge's own skin for the red "
                                        "team: a skin of that name takes its place in the game. "
                                        "Use the name anyway?"));
    QCOMPARE(asked.buttons, QMessageBox::Yes | QMessageBox::No);
    // No is the default, so a careless Return does not replace the model's own skin.
    QCOMPARE(asked.defaultButton, QMessageBox::No);
    QCOMPARE(desk.Current<Mainform>(), form);

    MessageBox::setNextAnswer(QMessageBox::Yes);
    QTest::mouseClick(form->Command1, Qt::LeftButton);
    QTRY_VERIFY(desk.Current<coatsmith::ui::Addimage>());
    // After Yes the name keeps its capital; lower case served for the comparison alone.
    QCOMPARE(desk.program->State().skinname, std::string("Red"));
}

// Goes through the button's outcomes in one window: no model, a new file, a file that is already
// there, and a model with nothing to build from.
void MainformTest::makesAModelFileFromTheDefaultSkin() {
    Desk desk;
    desk.Configure();
    // One surface with an image and one tag without, the last line having no line end, which the
    // reader must cope with.
    testsupport::WriteFile(desk.players / "visor" / "head_default.skin",
                           "h_head,models/players/visor/head.tga\r\ntag_head");
    Mainform* form = desk.program->ShowMainform();

    // No model open: it says what to do.
    MessageBox::setNextAnswer(QMessageBox::Ok);
    QTest::mouseClick(form->makecfg, Qt::LeftButton);
    // The last message is looked at, since the history grows through this test.
    QCOMPARE(MessageBox::history().back().text,
             QStringLiteral("Please open the folder of a model in the list first."));

    form->Dir1->Open(Q(desk.players / "visor"));
    MessageBox::setNextAnswer(QMessageBox::Ok);
    QTest::mouseClick(form->makecfg, Qt::LeftButton);
    QCOMPARE(MessageBox::history().back().icon, QMessageBox::Information);
    // The part head, from the file name head_default.skin, gets the code F0 and its image head.tga
    // the code I0. The surface h_head therefore becomes F0I0h_head with the image's folder, and
    // tag_head, which has no image, gets -- in place of an image code.
    QCOMPARE(testsupport::ReadFile(desk.work / "visor.cfg"),
             ":F0head\r\n#I0head.tga\r\nF0I0h_head,models/players/visor/\r\nF0--tag_head\r\n");

    // A file the user may have edited is replaced only when the user says so.
    testsupport::WriteFile(desk.work / "visor.cfg", "edited");
    MessageBox::setNextAnswer(QMessageBox::No);
    QTest::mouseClick(form->makecfg, Qt::LeftButton);
    QCOMPARE(MessageBox::history().back().icon, QMessageBox::Question);
    // After No the user's text is still there, so the question comes before the file is opened for
    // writing.
    QCOMPARE(testsupport::ReadFile(desk.work / "visor.cfg"), std::string("edited"));

    // A model without a default skin anywhere is told so.
    form->Dir1->Open(Q(desk.sarge));
    MessageBox::setNextAnswer(QMessageBox::Ok);
    QTest::mouseClick(form->makecfg, Qt::LeftButton);
    // Only the start is compared; what the message says after it is left open.
    QVERIFY(MessageBox::history().back().text.startsWith(
        QStringLiteral("No default skin (<part>_default.skin) of the model sarge was found")));
    // The failure must not leave an empty sarge.cfg, which Next would then find.
    QVERIFY(!std::filesystem::exists(desk.work / "sarge.cfg"));
}

// Neither players nor models exists, so the search upwards ends at baseq3, which lies outside
// players and therefore names no model.
void MainformTest::aMissingPlayersFolderShowsTheNearestFolderAbove() {
    Desk desk;
    desk.Configure();
    // Removed before the window is made, because the starting folder is chosen as it opens.
    std::filesystem::remove_all(desk.q3 / "models");
    Mainform* form = desk.program->ShowMainform();
    QCOMPARE(form->Dir1->Folder(), Q(desk.q3));
    QCOMPARE(form->selectedmodel->text(), QStringLiteral("None Selected"));
    QCOMPARE(TextColour(form->selectedmodel), QColor(255, 0, 0));
}

void MainformTest::cancelEnds() {
    Desk desk;
    desk.Configure();
    QPointer<Mainform> form = desk.program->ShowMainform();
    QTest::mouseClick(form->Command2, Qt::LeftButton);
    QTRY_VERIFY(!form);
    // Cancel leaves no window behind, so the program is at its end.
    QVERIFY(!desk.program->Current());
}

QTEST_MAIN(MainformTest)
#include "MainformTest.moc"

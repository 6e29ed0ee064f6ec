// SPDX-License-Identifier: GPL-3.0-or-later
// The image window driven as a user would: the model folder's images, one OK per image with its
// prompt, and the skin files written after the last one.

#include "coatsmith/ui/Addimage.h"

#include "Desk.h"
#include "coatsmith/ui/Final.h"
#include "coatsmith/ui/Mainform.h"
#include "platform/testsupport/Screenshot.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using coatsmith::testing::Desk;
using coatsmith::testing::Q;
using coatsmith::ui::Addimage;
using suite::ui::MessageBox;
using testsupport::ReadFile;

namespace {

// The image window for sarge, reached through the model window.
Addimage* OpenImages(Desk& desk, const QString& skin = QStringLiteral("rusty")) {
    // The settings must be in place before the model window opens, since it starts from them.
    desk.Configure();
    coatsmith::ui::Mainform* form = desk.program->ShowMainform();
    form->Dir1->Open(Q(desk.sarge));
    QTest::keyClicks(form->Text1, skin);
    QTest::mouseClick(form->Command1, Qt::LeftButton);
    // Null if the model window refused to go on, so callers check the result before using it.
    return desk.Current<Addimage>();
}

} // namespace

// Qt Test runs each private slot as a test of its own, and each builds its own Desk, so no choices
// carry over.
class AddimageTest : public QObject {
    Q_OBJECT

private slots:
    void asksForEachImageAndWritesTheSkinFiles();
    void aModelWithoutImagesStillTakesOneFile();
    void anUnwritableModelFolderKeepsTheLastImage();
};

void AddimageTest::asksForEachImageAndWritesTheSkinFiles() {
    Desk desk;
    desk.SargeModel();
    // The window is destroyed after the last OK; a QPointer then turns null, which is what the
    // wait further down looks for.
    QPointer<Addimage> images = OpenImages(desk);
    QVERIFY(images);
    QVERIFY(QTest::qWaitForWindowExposed(images));
    // The model window closed as this one opened: one window at a time.
    QTRY_COMPARE(QApplication::topLevelWidgets().size(), qsizetype(1));
    QCOMPARE(images->windowTitle(), QStringLiteral("Select image files"));
    QCOMPARE(images->size(), QSize(266, 361));
    // Extensions match in either case, and the names keep the spelling they have on disk.
    QCOMPARE(coatsmith::testing::Names(images->File1),
             QStringList({"body.JPG", "face.tga", "icon.TGA"}));
    QCOMPARE(images->Imagecount, 2);
    QCOMPARE(images->Label1->text(),
             QStringLiteral("This model requires 2 image files. Please select the image file for "
                            "the sarge models face (File  1 of  2)."));
    testsupport::SaveScreenshot(*images, QStringLiteral("coatsmith-addimage"));

    // OK without a selection does nothing, and OK is no default button: Enter in the list
    // chooses nothing.
    QTest::mouseClick(images->Command1, Qt::LeftButton);
    // Nothing was selected, so the count must not move; otherwise the first image's slot would be
    // passed over.
    QCOMPARE(desk.program->State().imagesdone, 0);
    coatsmith::testing::Select(images->File1, QStringLiteral("body.JPG"));
    QTest::keyClick(images->File1, Qt::Key_Return);
    QCOMPARE(desk.program->State().imagesdone, 0);

    coatsmith::testing::Select(images->File1, QStringLiteral("face.tga"));
    QTest::mouseClick(images->Command1, Qt::LeftButton);
    QCOMPARE(images->Label1->text(),
             QStringLiteral("This model requires 2 image files. Please select the image file for "
                            "the sarge models body(File  2 of  2)."));
    // Enter presses the button that has the focus, as on any form.
    coatsmith::testing::Select(images->File1, QStringLiteral("body.JPG"));
    images->Command1->setFocus();
    QTest::keyClick(images->Command1, Qt::Key_Return);
    // The window goes away through the event loop, not within the key press, so the check has to
    // wait.
    QTRY_VERIFY(!images);
    QVERIFY(desk.Current<coatsmith::ui::Final>());
    // The first choice, face.tga, belongs to the head and the second, body.JPG, to the upper part:
    // files are matched to the image entries in the order of the OKs.
    QCOMPARE(ReadFile(desk.sarge / "head_rusty.skin"),
             "h_head,models/players/sarge/face.tga\r\ntag_head\r\n");
    QCOMPARE(ReadFile(desk.sarge / "upper_rusty.skin"),
             "u_torso,models/players/sarge/body.JPG\r\n");
}

void AddimageTest::aModelWithoutImagesStillTakesOneFile() {
    Desk desk;
    // Written before the model window's button is pressed, as that is when the model file is
    // looked up.
    testsupport::WriteFile(desk.work / "sarge.cfg", ":01head\r\n01--tag_head\r\n");
    QPointer<Addimage> images = OpenImages(desk);
    QVERIFY(images);
    QCOMPARE(images->Label1->text(),
             QStringLiteral("Please select the image file for the sarge models "));
    coatsmith::testing::Select(images->File1, QStringLiteral("face.tga"));
    QTest::mouseClick(images->Command1, Qt::LeftButton);
    QTRY_VERIFY(!images);
    // The chosen face.tga appears nowhere in the skin, because no marker line refers to an image.
    QCOMPARE(ReadFile(desk.sarge / "head_rusty.skin"), "tag_head\r\n");
}

void AddimageTest::anUnwritableModelFolderKeepsTheLastImage() {
    Desk desk;
    desk.SargeModel();
    Addimage* images = OpenImages(desk);
    QVERIFY(images);
    // Only now, with the window already open, does the folder refuse writes. The first OK passes
    // without trouble because nothing is written until the last image is chosen.
    testsupport::MakeReadOnly(desk.sarge);
    coatsmith::testing::Select(images->File1, QStringLiteral("face.tga"));
    QTest::mouseClick(images->Command1, Qt::LeftButton);
    // The answer is set ahead of the click that brings up the message, so the box does not wait
    // for a user. The selection from the first OK still stands and serves for the second.
    MessageBox::setNextAnswer(QMessageBox::Ok);
    QTest::mouseClick(images->Command1, Qt::LeftButton);
    QCOMPARE(MessageBox::history().size(), size_t(1));
    QVERIFY2(MessageBox::history()[0].text.contains(QStringLiteral("head_rusty.skin")),
             qPrintable(MessageBox::history()[0].text));
    QCOMPARE(desk.Current<Addimage>(), images);
    // The failed OK does not count: imagesdone is 1, not 2, so pressing OK again fills the second
    // image's slot and repeats the writing.
    QCOMPARE(desk.program->State().imagesdone, 1);
}

// Supplies main with a QApplication. The include after it brings in the moc output that Q_OBJECT
// needs for a class declared in a source file.
QTEST_MAIN(AddimageTest)
#include "AddimageTest.moc"

// SPDX-License-Identifier: GPL-3.0-or-later
// The launcher, driven as a user drives it: the pickers answered through the file dialog's seam,
// Launch recorded by the desktop instead of starting the game.

#include "chromatag/core/FMLaunch.h"
#include "chromatag/tests/ui/TestProgram.h"
#include "chromatag/ui/FMLaunch.h"
#include "platform/testsupport/Screenshot.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <memory>

using namespace chromatag;
using namespace chromatag::ui;
using chromatag::testing::Q;
using chromatag::testing::TestProgram;
using suite::ui::FileDialog;
using suite::ui::MessageBox;
using testsupport::WriteFile;
namespace fs = std::filesystem;

namespace {

// Tests the launcher window from the settings it is given to the command line it hands to the
// desktop. A test fills t->program.settings, calls open() so the form loads them, then clicks,
// types or picks files, and reads the outcome from t->started, t->played, the message boxes and
// the settings. MakeProgram puts an executable stub where a game is needed; it is not run, because
// launches are only recorded. Answers for file dialogs and message boxes must be queued before the
// click that brings them up.
void MakeProgram(const std::string& path) {
    WriteFile(path, "#!/bin/sh\n");
    // Adds the owner's execute bit to those the file already has; without the add option the call
    // would replace them and take away reading and writing.
    fs::permissions(path, fs::perms::owner_exec, fs::perm_options::add);
}

} // namespace

class LaunchFormTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void launchStartsTheGameWithTheComposedArguments();
    void theProgramTheSettingNamesStandsInForQuake3Exe();
    void aMissingGameIsToldAndNothingStarts_data();
    void aMissingGameIsToldAndNothingStarts();
    void pickedMapsAndCfgFilesLeadTheirLists();
    void theGamePickerSetsTheFoldersAtOnce();
    void closingHandsTheValuesBackButNotTheTypedTexts();
    void everyCommandIsReachedByTheKeyboard();
    void theWindowAsAUserSeesIt();

private:
    void open();
    std::vector<QString> Entries(const QComboBox* list) const;

    std::unique_ptr<TestProgram> t;
    // Declared after t so that it is destroyed first, in the same order as cleanup() resets them.
    std::unique_ptr<TLaunchForm> form;
};

void LaunchFormTest::init() {
    t = std::make_unique<TestProgram>();
}

void LaunchFormTest::cleanup() {
    form.reset();
    t.reset();
}

// Called by each test itself and not by init(), because settings have to be in place before the
// form is built.
void LaunchFormTest::open() {
    form = std::make_unique<TLaunchForm>(t->program);
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
}

// Copies the list from top to bottom, so a test can compare both the entries and their order at
// once.
std::vector<QString> LaunchFormTest::Entries(const QComboBox* list) const {
    std::vector<QString> entries;
    for (int i = 0; i < list->count(); ++i)
        entries.push_back(list->itemText(i));
    return entries;
}

void LaunchFormTest::launchStartsTheGameWithTheComposedArguments() {
    const std::string game = t->MakeGame();
    MakeProgram(game + "quake3.exe");
    t->program.settings.Maps = {"q3dm17", "q3dm1"};
    t->program.settings.CfgFiles = {"mycfg.cfg"};
    t->program.settings.SoundFile3 = "/sounds/go.wav";
    open();
    // The first entry of each list is preselected, so Launch works without a choice being made.
    QCOMPARE(form->ComboBox1->currentText(), QStringLiteral("q3dm17"));
    QCOMPARE(form->ComboBox2->currentText(), QStringLiteral("mycfg.cfg"));
    QVERIFY(!form->CheckBox1->isChecked());

    QTest::mouseClick(form->Button1, Qt::LeftButton);
    QCOMPARE(t->started.size(), size_t(1));
    QCOMPARE(t->started[0].program, QString::fromStdString(game + "quake3.exe"));
    // The order is fixed: map, cfg file, extra parameters, then cheats. With no parameters set,
    // nothing stands between the cfg file and the cheats.
    QCOMPARE(t->started[0].arguments,
             (QStringList{"+map", "q3dm17", "+exec", "mycfg.cfg", "+set", "cheats", "0"}));
    QCOMPARE(t->played.back(), QStringLiteral("/sounds/go.wav"));
    QVERIFY(form->isVisible()); // the launcher stays open

    QTest::mouseClick(form->CheckBox1, Qt::LeftButton);
    // From here on cheats are ticked, which turns +map into +devmap and the final 0 into 1, and
    // the parameters land just before the cheats switch.
    form->Edit2->setText(QStringLiteral("+set fs_game osp"));
    // A typed map is used though it is not in the list. Its space splits it, so the game gets
    // typed and map as two arguments.
    form->ComboBox1->setEditText(QStringLiteral("typed map"));
    QTest::mouseClick(form->Button1, Qt::LeftButton);
    QCOMPARE(t->started[1].arguments,
             (QStringList{"+devmap", "typed", "map", "+exec", "mycfg.cfg", "+set", "fs_game", "osp",
                          "+set", "cheats", "1"}));
    QVERIFY(t->Boxes().isEmpty());

    // Cheats without a map: the game would start without them, so it is not started.
    form->ComboBox1->setEditText(QString());
    MessageBox::setNextAnswer(QMessageBox::Ok);
    QTest::mouseClick(form->Button1, Qt::LeftButton);
    // Still the two launches from before, so the third click recorded none.
    QCOMPARE(t->started.size(), size_t(2));
    QCOMPARE(t->Boxes(), QStringList{QString::fromLatin1(CheatsNeedAMap)});
    QVERIFY(form->isVisible());
}

void LaunchFormTest::theProgramTheSettingNamesStandsInForQuake3Exe() {
    const std::string game = t->MakeGame();
    // No quake3.exe is created here, so the launch can only succeed through the program named in
    // the setting.
    MakeProgram(game + "ioquake3.x86_64");
    t->program.settings.Quake3 = game + "ioquake3.x86_64";
    open();
    QTest::mouseClick(form->Button1, Qt::LeftButton);
    QCOMPARE(t->started.size(), size_t(1));
    QCOMPARE(t->started[0].program, QString::fromStdString(game + "ioquake3.x86_64"));
    // With no map and no cfg file chosen, both switches are still passed, just without a value
    // after them.
    QCOMPARE(t->started[0].arguments, (QStringList{"+map", "+exec", "+set", "cheats", "0"}));
}

void LaunchFormTest::aMissingGameIsToldAndNothingStarts_data() {
    QTest::addColumn<bool>("withFolder");
    QTest::newRow("Quake3Folder set") << true;
    QTest::newRow("Quake3Folder empty") << false;
}

void LaunchFormTest::aMissingGameIsToldAndNothingStarts() {
    QFETCH(bool, withFolder);
    // With no folder set, the game is looked for under its bare name, which resolves against the
    // current directory. Moving into the test's folder keeps a quake3.exe elsewhere from being
    // found.
    testsupport::ScopedCurrentDir here(t->dir.path());
    // MakeGame() lays out the game folder, but no MakeProgram call follows, so the executable is
    // absent in both rows.
    const QString folder = withFolder ? QString::fromStdString(t->MakeGame()) : QString();
    open();
    MessageBox::setNextAnswer(QMessageBox::Ok);
    QTest::mouseClick(form->Button1, Qt::LeftButton);
    QVERIFY(t->started.empty());
    // The message starts with the full path that was tried: the folder plus quake3.exe in one row,
    // the bare file name in the other.
    QCOMPARE(t->Boxes(), QStringList{folder + QStringLiteral("quake3.exe does not exist. Please "
                                                             "tjeck your configuration, under the "
                                                             "setup")});
    QCOMPARE(MessageBox::history().front().caption, QStringLiteral("Chromatag 1.0"));
    QVERIFY(form->isVisible());
}

void LaunchFormTest::pickedMapsAndCfgFilesLeadTheirLists() {
    const std::string game = t->MakeGame();
    open();
    FileDialog::setNextFileName(QString::fromStdString(game + "baseq3/maps/q3dm17.bsp"));
    QTest::mouseClick(form->SpeedButton2, Qt::LeftButton);
    FileDialog::setNextFileName(QString::fromStdString(game + "baseq3/maps/q3dm1.bsp"));
    QTest::mouseClick(form->SpeedButton2, Qt::LeftButton);
    // The same map in other letter case. The old entry is dropped and the new spelling goes to the
    // front, so the list runs q3dm17, then q3dm1 q3dm17, then Q3DM17 q3dm1.
    FileDialog::setNextFileName(QString::fromStdString(game + "baseq3/maps/Q3DM17.bsp"));
    QTest::mouseClick(form->SpeedButton2, Qt::LeftButton);
    QCOMPARE(Entries(form->ComboBox1), (std::vector<QString>{"Q3DM17", "q3dm1"}));
    QCOMPARE(form->ComboBox1->currentText(), QStringLiteral("Q3DM17"));

    const FileDialog::Request& map = FileDialog::history().front();
    QCOMPARE(map.caption, QStringLiteral("Find a map file to start when launching Quake3"));
    QCOMPARE(map.folder, QString::fromStdString(game + "baseq3/maps/"));
    QCOMPARE(map.filter, QStringLiteral("Map Files (*.bsp);;All Files (*)"));
    // Picking a file stores its folder, with the closing slash, while the launcher is still open.
    QCOMPARE(t->program.settings.LastFolder, game + "baseq3/maps/");

    // The list keeps 25 entries, newest first. After 26 picks m26 is on top and m2 is last at
    // index 24; m1 and the two earlier maps have dropped off the end.
    for (int i = 1; i <= 26; ++i) {
        FileDialog::setNextFileName(QStringLiteral("/maps/m%1.bsp").arg(i));
        QTest::mouseClick(form->SpeedButton2, Qt::LeftButton);
    }
    QCOMPARE(form->ComboBox1->count(), 25);
    QCOMPARE(form->ComboBox1->itemText(24), QStringLiteral("m2"));

    FileDialog::setNextFileName(QString::fromStdString(game + "baseq3/mycfg.cfg"));
    QTest::mouseClick(form->SpeedButton3, Qt::LeftButton);
    // A cfg file keeps its extension in the list, whereas a map loses its .bsp.
    QCOMPARE(Entries(form->ComboBox2), (std::vector<QString>{"mycfg.cfg"}));
    const FileDialog::Request& cfg = FileDialog::history().back();
    QCOMPARE(cfg.caption, QStringLiteral("Find a cfg file to execute when launching Quake3"));
    // The dialog opens in the game's baseq3 folder even though the last map was picked from
    // /maps/.
    QCOMPARE(cfg.folder, QString::fromStdString(game + "baseq3/"));
    QCOMPARE(cfg.filter, QStringLiteral("Cfg Files (*.cfg);;All Files (*)"));

    // A cancelled picker changes nothing.
    FileDialog::setNextFileName(QString());
    QTest::mouseClick(form->SpeedButton3, Qt::LeftButton);
    QCOMPARE(Entries(form->ComboBox2), (std::vector<QString>{"mycfg.cfg"}));
}

void LaunchFormTest::theGamePickerSetsTheFoldersAtOnce() {
    t->program.settings.LastFolder = "/games/";
    open();
    // Nothing is created at this path; the picker takes over the name it is given without the file
    // being there.
    const fs::path chosen = t->dir / "ioq3" / "ioquake3.x86_64";
    FileDialog::setNextFileName(Q(chosen));
    QTest::mouseClick(form->SpeedButton1, Qt::LeftButton);
    const FileDialog::Request& asked = FileDialog::history().back();
    QCOMPARE(asked.caption, QStringLiteral("Find your Quake3.exe file"));
    // The dialog gets the last folder with the file name appended, so it opens there with
    // Quake3.exe suggested.
    QCOMPARE(asked.folder, QStringLiteral("/games/Quake3.exe"));
    QCOMPARE(asked.filter, QStringLiteral("Quake3.exe (Quake3.exe);;All Files (*)"));
    QCOMPARE(form->Edit1->text(), Q(chosen));
    // Checked while the form is still open: the folders change with the pick and do not wait for
    // closing, unlike the text of Edit1 and Edit2.
    QCOMPARE(t->program.settings.Quake3Folder, (t->dir / "ioq3").string() + "/");
    QCOMPARE(t->program.settings.LastFolder, (t->dir / "ioq3").string() + "/");
}

void LaunchFormTest::closingHandsTheValuesBackButNotTheTypedTexts() {
    t->program.settings.Maps = {"q3dm17"};
    open();
    form->Edit1->setText(QStringLiteral("/games/quake3/quake3.exe"));
    form->Edit2->setText(QStringLiteral("+set r_fullscreen 0"));
    form->ComboBox1->setEditText(QStringLiteral("typed"));
    QTest::keyClick(form->ComboBox1, Qt::Key_Return); // Enter does not list it either
    FileDialog::setNextFileName(QStringLiteral("/q3/baseq3/a.cfg"));
    QTest::mouseClick(form->SpeedButton3, Qt::LeftButton);
    // Cancel hands the values back as well; it closes the window without launching and does not
    // undo edits.
    QTest::mouseClick(form->Button2, Qt::LeftButton); // Cancel
    QVERIFY(!form->isVisible());
    const Settings& s = t->program.settings;
    QCOMPARE(s.Quake3, std::string("/games/quake3/quake3.exe"));
    QCOMPARE(s.Parameters, std::string("+set r_fullscreen 0"));
    // The typed map is left out, while the cfg file below was picked through the dialog and so is
    // kept.
    QCOMPARE(s.Maps, (std::vector<std::string>{"q3dm17"}));
    QCOMPARE(s.CfgFiles, (std::vector<std::string>{"a.cfg"}));
}

void LaunchFormTest::everyCommandIsReachedByTheKeyboard() {
    open();
    // The expected tab order, starting after Edit1, which is where the walk begins and so is not
    // listed.
    const QList<QWidget*> commands{form->SpeedButton1, form->ComboBox1,    form->SpeedButton2,
                                   form->ComboBox2,    form->SpeedButton3, form->Edit2,
                                   form->CheckBox1,    form->Button1,      form->Button2};
    QCOMPARE(chromatag::testing::TabStops(form->Edit1), commands);
    // Picture buttons show no text, so each control needs a name that a screen reader can speak.
    for (QWidget* command : commands)
        QVERIFY2(!chromatag::testing::SpokenName(command).isEmpty(),
                 qPrintable(command->objectName()));
    QCOMPARE(chromatag::testing::SpokenName(form->SpeedButton2),
             QStringLiteral("Select the map to run"));
    // Space presses a picture button.
    FileDialog::setNextFileName(QString());
    // The empty file name queued above cancels the dialog, so Space can be shown to open it
    // without changing the list.
    form->SpeedButton3->setFocus(Qt::TabFocusReason);
    QTest::keyClick(form->SpeedButton3, Qt::Key_Space);
    QCOMPARE(FileDialog::history().back().caption,
             QStringLiteral("Find a cfg file to execute when launching Quake3"));
}

void LaunchFormTest::theWindowAsAUserSeesIt() {
    t->program.settings.Quake3 = "/usr/lib/ioquake3/ioquake3.x86_64";
    t->program.settings.Maps = {"q3dm17", "q3tourney2"};
    t->program.settings.CfgFiles = {"duel.cfg"};
    t->program.settings.Parameters = "+set fs_game osp";
    // The settings above have to be filled in first, so that the screenshot shows the window with
    // realistic content.
    open();
    QCOMPARE(form->windowTitle(), QStringLiteral("Launch Quake3 - Chromatag"));
    QCOMPARE(form->size(), QSize(397, 225));
    QCOMPARE(form->CheckBox1->text(), QStringLiteral("Enable cheats"));
    QCOMPARE(form->Button1->text(), QStringLiteral("Launch"));
    QCOMPARE(form->Button2->text(), QStringLiteral("Cancel"));
    testsupport::SaveScreenshot(*form, "chromatag-launch-form");
}

QTEST_MAIN(LaunchFormTest)
#include "LaunchFormTest.moc"

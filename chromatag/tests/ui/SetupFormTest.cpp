// SPDX-License-Identifier: GPL-3.0-or-later
// The setup dialog, driven as a user drives it: its pages filled from the settings, the pickers,
// colour and font dialogs answered through their seam, OK writing the settings file and Cancel
// leaving everything as it was.

#include "chromatag/core/Settings.h"
#include "chromatag/tests/ui/TestProgram.h"
#include "chromatag/ui/Colours.h"
#include "chromatag/ui/FMSetup.h"
#include "platform/testsupport/Screenshot.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <memory>

using namespace chromatag;
using namespace chromatag::ui;
using chromatag::testing::TestProgram;
using suite::ui::ColorDialog;
using suite::ui::FileDialog;
using suite::ui::FontChoice;
using suite::ui::FontDialog;
using suite::ui::MessageBox;
using testsupport::ReadFile;

// Each slot runs between init, which builds a new TestProgram with known settings, and cleanup,
// which drops it with its dialog. A slot calls open, works the widgets by clicks and keys, and
// then compares the widgets, the settings in memory, the settings file or the recorded dialog
// histories. The answer for a picker, colour, font or message dialog has to be set before the
// click that opens it. Edits stay inside the dialog until Button1 confirms them, so tests of
// stored values click it first.
class SetupFormTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void thePagesShowTheSettings();
    void okStoresEveryPageAndWritesTheFile();
    void cancelChangesNothingAnywhere();
    void pureRedShowsFF0000OnBothSamples();
    void aCancelledColourDialogChangesNothing();
    void theColourDialogOpensOnTheLastColourChosen();
    void aBoldFontIsStoredWithoutItsStyle();
    void twoConfirmsKeepOneLeadingSpaceInTheFontCaption();
    void theSoundsAndThePicturePickers();
    void aSettingsFileThatCannotBeWrittenIsToldAndTheDialogCloses();
    void theHeaderRampRunsFromButtonShadowToButtonFace();
    void theAnimatedNamePageIsDisabled();
    void everyCommandIsReachedByTheKeyboard();
    void everyPageAsAUserSeesIt();

private:
    void open(int page = TSetupForm::GeneralPage);

    // Declared before form, so that reverse destruction takes the dialog down before the program
    // it was built on.
    std::unique_ptr<TestProgram> t;
    std::unique_ptr<TSetupForm> form;
};

// Fills the settings in memory only. No settings file is written here, which the Cancel test
// relies on when it checks that none exists afterwards.
void SetupFormTest::init() {
    t = std::make_unique<TestProgram>();
    Settings& s = t->program.settings;
    s.BackupQ3Config = true;
    s.Quake3 = "/games/quake3/quake3.exe";
    s.Quake3Folder = "/games/quake3/";
    s.Parameters = "+set fs_game osp";
    s.Maps = {"q3dm17", "q3dm1"};
    s.CfgFiles = {"duel.cfg"};
    s.SoundFile1 = "/sounds/start.wav";
    s.BackgroundImage = "/pictures/arena.bmp";
    // All three bytes are equal, so this grey reads the same in the 0x00BBGGRR value and in the
    // RRGGBB text.
    s.FunNameBackgroundColor = 0x404040;
    s.FunNameBackgroundColorText = "404040";
    // Here the byte order shows: 0x00FFFF has blue 00, green FF and red FF, which is yellow, and
    // its text in RRGGBB order is FFFF00.
    s.FunNameTextColor = 0x00FFFF;
    s.FunNameTextColorText = "FFFF00";
    s.FontName = "DejaVu Sans";
    s.FontSize = 10;
    // Stored without a leading space; the one seen in Panel4 is added for display.
    s.FontText = "DejaVu Sans 10";
}

void SetupFormTest::cleanup() {
    // The dialog was built on t's program, so it has to be gone before that program is.
    form.reset();
    t.reset();
}

// Changes to the settings that the dialog should show have to be made before this call. Calling it
// again within a slot builds a second dialog, and the assignment then destroys the first.
void SetupFormTest::open(int page) {
    form = std::make_unique<TSetupForm>(t->program, page);
    form->show();
    // Waits until the window is really on screen, as show() only asks for it; a timeout is
    // reported as a failure.
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
}

void SetupFormTest::thePagesShowTheSettings() {
    open();
    // init switches on BackupQ3Config alone, so of these three boxes only the second may be
    // ticked.
    QVERIFY(!form->CheckBox1->isChecked());
    QVERIFY(form->CheckBox2->isChecked());
    QVERIFY(!form->CheckBox3->isChecked());
    QCOMPARE(form->Edit1->text(), QStringLiteral("/games/quake3/quake3.exe"));
    QCOMPARE(form->Edit2->text(), QStringLiteral("+set fs_game osp"));
    QCOMPARE(form->ComboBox1->count(), 2);
    // The first entry of the list is the current one, so the order of Maps decides what is shown.
    QCOMPARE(form->ComboBox1->currentText(), QStringLiteral("q3dm17"));
    QCOMPARE(form->ComboBox2->currentText(), QStringLiteral("duel.cfg"));
    // The edits count from 0 and the settings from 1: SoundEdits[0] belongs to SoundFile1.
    QCOMPARE(form->SoundEdits[0]->text(), QStringLiteral("/sounds/start.wav"));
    QCOMPARE(form->Edit13->text(), QStringLiteral("/pictures/arena.bmp"));
    QCOMPARE(form->Edit3->text(), QStringLiteral("404040"));
    QCOMPARE(form->Edit4->text(), QStringLiteral("FFFF00"));
    // Each sample spells out one colour but is painted in both, the background as Base and the
    // text colour as Text. The value 0x00FFFF must therefore appear as red 255, green 255, blue 0.
    for (QLineEdit* sample : {form->Edit3, form->Edit4}) {
        QCOMPARE(sample->palette().color(QPalette::Base), QColor(0x40, 0x40, 0x40));
        QCOMPARE(sample->palette().color(QPalette::Text), QColor(255, 255, 0));
    }
    QCOMPARE(form->Panel4->text(), QStringLiteral(" DejaVu Sans 10"));
    QCOMPARE(form->Panel4->font().pointSize(), 10);
}

// Changes something on several pages before a single OK, to show that pages other than the visible
// one are stored too.
void SetupFormTest::okStoresEveryPageAndWritesTheFile() {
    open();
    form->CheckBox3->setChecked(true);
    form->Edit2->setText(QStringLiteral("+set r_fullscreen 0"));
    // The picked path feeds two settings: the bare name q3tourney2 goes into Maps, and the folder,
    // with its closing slash, into LastFolder.
    FileDialog::setNextFileName(QStringLiteral("/games/quake3/baseq3/maps/q3tourney2.bsp"));
    QTest::mouseClick(form->SpeedButton2, Qt::LeftButton);
    form->ComboBox2->setEditText(QStringLiteral("typed.cfg")); // used nowhere, listed nowhere
    form->SoundEdits[2]->setText(QStringLiteral("/sounds/go.wav"));
    QTest::mouseClick(form->Button1, Qt::LeftButton);

    QCOMPARE(form->result(), int(QDialog::Accepted));
    const Settings& s = t->program.settings;
    QVERIFY(s.RestoreLastName);
    QCOMPARE(s.Parameters, std::string("+set r_fullscreen 0"));
    // The picked map is put in front without folder or extension and the older ones move down, so
    // it will be the current entry next time.
    QCOMPARE(s.Maps, (std::vector<std::string>{"q3tourney2", "q3dm17", "q3dm1"}));
    QCOMPARE(s.CfgFiles, (std::vector<std::string>{"duel.cfg"}));
    QCOMPARE(s.SoundFile3, std::string("/sounds/go.wav"));
    QCOMPARE(s.LastFolder, std::string("/games/quake3/baseq3/maps/"));
    // Reads the file back and compares the settings as a whole, so a field lost in writing or
    // reading fails here even if no line above names it.
    QVERIFY(*ReadSettings(t->program.files.settingsFile) == s);
}

void SetupFormTest::cancelChangesNothingAnywhere() {
    // A copy, not a reference: a reference would follow any change and the comparison at the end
    // could not fail.
    const Settings before = t->program.settings;
    open();
    // Touches a check box, a text, a file picker and a colour picker, as each could leak into the
    // settings in its own way.
    form->CheckBox1->setChecked(true);
    form->Edit13->clear();
    FileDialog::setNextFileName(QStringLiteral("/elsewhere/ioquake3.x86_64"));
    QTest::mouseClick(form->SpeedButton5, Qt::LeftButton);
    ColorDialog::setNextColor(QColor(255, 0, 0));
    QTest::mouseClick(form->SpeedButton9, Qt::LeftButton);
    QTest::mouseClick(form->Button2, Qt::LeftButton);
    QCOMPARE(form->result(), int(QDialog::Rejected));
    QVERIFY(t->program.settings == before);
    // The folder was new and init wrote no file, so a file found here could only come from the
    // dialog.
    QVERIFY(!std::filesystem::exists(t->program.files.settingsFile));
}

void SetupFormTest::pureRedShowsFF0000OnBothSamples() {
    open(TSetupForm::StylePage);
    ColorDialog::setNextColor(QColor(255, 0, 0));
    QTest::mouseClick(form->SpeedButton9, Qt::LeftButton);
    // The text is in RRGGBB order, so red stands first, although the same colour is stored as
    // 0x0000FF. Edit4 keeps its own text, since only the background was chosen.
    QCOMPARE(form->Edit3->text(), QStringLiteral("FF0000"));
    QCOMPARE(form->Edit4->text(), QStringLiteral("FFFF00"));
    for (QLineEdit* sample : {form->Edit3, form->Edit4})
        QCOMPARE(sample->palette().color(QPalette::Base), QColor(255, 0, 0));

    // Blue alone at half strength shows a swap of bytes at once: the text is 000080, while the
    // stored value is 128 << 16, or 0x800000.
    ColorDialog::setNextColor(QColor(0, 0, 128));
    QTest::mouseClick(form->SpeedButton10, Qt::LeftButton);
    QCOMPARE(form->Edit4->text(), QStringLiteral("000080"));
    for (QLineEdit* sample : {form->Edit3, form->Edit4})
        QCOMPARE(sample->palette().color(QPalette::Text), QColor(0, 0, 128));

    // Until this click the new colours exist only in the dialog; the checks below need them
    // stored.
    QTest::mouseClick(form->Button1, Qt::LeftButton);
    const Settings& s = t->program.settings;
    QCOMPARE(s.FunNameBackgroundColor, ColorValue{0x0000FF});
    QCOMPARE(s.FunNameBackgroundColorText, std::string("FF0000"));
    QCOMPARE(s.FunNameTextColor, ColorValue{0x800000});
    QCOMPARE(s.FunNameTextColorText, std::string("000080"));
}

void SetupFormTest::aCancelledColourDialogChangesNothing() {
    open(TSetupForm::StylePage);
    // An empty answer stands for a cancelled dialog. It is set again before the second click, so
    // that both buttons are tested with it.
    ColorDialog::setNextColor(std::nullopt);
    QTest::mouseClick(form->SpeedButton9, Qt::LeftButton);
    ColorDialog::setNextColor(std::nullopt);
    QTest::mouseClick(form->SpeedButton10, Qt::LeftButton);
    QCOMPARE(form->Edit3->text(), QStringLiteral("404040"));
    QCOMPARE(form->Edit4->text(), QStringLiteral("FFFF00"));
    QCOMPARE(form->Edit3->palette().color(QPalette::Base), QColor(0x40, 0x40, 0x40));
    QCOMPARE(form->Edit4->palette().color(QPalette::Text), QColor(255, 255, 0));
}

// The two colour buttons share one remembered colour, and only an accepted choice changes it.
void SetupFormTest::theColourDialogOpensOnTheLastColourChosen() {
    open(TSetupForm::StylePage);
    ColorDialog::setNextColor(QColor(10, 20, 30));
    QTest::mouseClick(form->SpeedButton9, Qt::LeftButton);
    ColorDialog::setNextColor(std::nullopt);
    QTest::mouseClick(form->SpeedButton10, Qt::LeftButton);
    ColorDialog::setNextColor(std::nullopt);
    QTest::mouseClick(form->SpeedButton9, Qt::LeftButton);
    // The history holds the colour each dialog opened on. The first is black, not the stored
    // 404040. The choice of (10, 20, 30) is then offered by the other button, and cancelling there
    // leaves it for the third opening.
    QCOMPARE(ColorDialog::history(),
             (std::vector<QColor>{Qt::black, QColor(10, 20, 30), QColor(10, 20, 30)}));
}

void SetupFormTest::aBoldFontIsStoredWithoutItsStyle() {
    // Set before open, so that the dialog starts from a system colour and not from a plain RGB
    // value.
    t->program.settings.FontColor = AutomaticColor;
    open(TSetupForm::StylePage);
    QFont bold(QStringLiteral("DejaVu Serif"), 12);
    // Both styles are set so that the checks below can show them being dropped: caption and
    // settings keep just the family, size and colour.
    bold.setBold(true);
    bold.setItalic(true);
    FontDialog::setNextFont(FontChoice{bold, QColor(128, 0, 0)});
    QTest::mouseClick(form->SpeedButton11, Qt::LeftButton);
    // The dialog opened on the stored font, without any style.
    const FontChoice& asked = FontDialog::history().front();
    QVERIFY(asked.font.families().contains(QStringLiteral("DejaVu Sans")));
    QCOMPARE(asked.font.pointSize(), 10);
    QVERIFY(!asked.font.bold() && !asked.font.italic());
    // The font dialog works with a QColor, so the system colour is turned into its current palette
    // colour before it is offered.
    QCOMPARE(asked.color, ToQColor(AutomaticColor));
    QCOMPARE(form->Panel4->text(), QStringLiteral(" DejaVu Serif 12"));

    QTest::mouseClick(form->Button1, Qt::LeftButton);
    const Settings& s = t->program.settings;
    QCOMPARE(s.FontName, std::string("DejaVu Serif"));
    QCOMPARE(s.FontSize, 12);
    // Red 128 sits in the lowest byte of the value, giving 0x000080.
    QCOMPARE(s.FontColor, ColorValue{0x000080});
    QCOMPARE(s.FontText, std::string("DejaVu Serif 12"));

    // Opened and confirmed unchanged, the system colour stays a system colour.
    t->program.settings.FontColor = AutomaticColor;
    // A second dialog, since the first was closed by its OK; it reads the FontColor put back just
    // above.
    open(TSetupForm::StylePage);
    // The history records what a dialog was opened with, so this answer carries the palette colour
    // of AutomaticColor, the same colour the dialog is about to offer. Storing it as plain RGB
    // would cut FontColor loose from the palette.
    FontDialog::setNextFont(FontDialog::history().back());
    QTest::mouseClick(form->SpeedButton11, Qt::LeftButton);
    QTest::mouseClick(form->Button1, Qt::LeftButton);
    QCOMPARE(t->program.settings.FontColor, AutomaticColor);
}

// The second round opens on what the first one stored. If the caption's space went into FontText,
// the second caption would begin with two spaces.
void SetupFormTest::twoConfirmsKeepOneLeadingSpaceInTheFontCaption() {
    for (int confirm = 0; confirm < 2; ++confirm) {
        open(TSetupForm::StylePage);
        QCOMPARE(form->Panel4->text(), QStringLiteral(" DejaVu Sans 10"));
        QTest::mouseClick(form->Button1, Qt::LeftButton);
        QCOMPARE(t->program.settings.FontText, std::string("DejaVu Sans 10"));
    }
}

void SetupFormTest::theSoundsAndThePicturePickers() {
    open(TSetupForm::SoundsPage);
    t->program.settings.LastFolder = "/ignored/"; // the dialog works on its own copy
    FileDialog::setNextFileName(QStringLiteral("/sounds/stop.wav"));
    QTest::mouseClick(form->SoundSelects[1], Qt::LeftButton);
    QCOMPARE(form->SoundEdits[1]->text(), QStringLiteral("/sounds/stop.wav"));
    const FileDialog::Request& sound = FileDialog::history().back();
    QCOMPARE(sound.caption, QStringLiteral("Please locate a .wav file"));
    QCOMPARE(sound.filter, QStringLiteral("Wav Files (*.wav);;All Files (*)"));
    // Empty because LastFolder was not set when the dialog opened, and the later change to the
    // program's settings must not show here.
    QCOMPARE(sound.folder, QString());

    // Play takes the text in the edit, saved or not: the second button plays the file picked a
    // moment ago. The third edit is empty, and its empty name is still passed on to the desktop,
    // so three entries are expected.
    for (QToolButton* play : form->SoundPlays)
        QTest::mouseClick(play, Qt::LeftButton);
    QCOMPARE(t->played, (std::vector<QString>{"/sounds/start.wav", "/sounds/stop.wav", ""}));

    FileDialog::setNextFileName(QStringLiteral("/pictures/tile.bmp"));
    QTest::mouseClick(form->SpeedButton7, Qt::LeftButton);
    QCOMPARE(form->Edit13->text(), QStringLiteral("/pictures/tile.bmp"));
    const FileDialog::Request& picture = FileDialog::history().back();
    QCOMPARE(picture.caption, QStringLiteral("Find a picture to the background"));
    QCOMPARE(picture.filter, QStringLiteral("BMP Files (*.bmp);;All Files (*)"));
    QCOMPARE(picture.folder, QStringLiteral("/sounds/")); // the last file's folder
}

void SetupFormTest::aSettingsFileThatCannotBeWrittenIsToldAndTheDialogCloses() {
    // The file must exist before it is made read-only, and its known content shows at the end that
    // the failed write left it untouched.
    testsupport::WriteFile(t->program.files.settingsFile, "[General]\r\n");
    testsupport::MakeReadOnly(t->program.files.settingsFile);
    open();
    form->CheckBox3->setChecked(true);
    // The message box appears during the click on OK, so its answer has to be waiting beforehand.
    MessageBox::setNextAnswer(QMessageBox::Ok);
    QTest::mouseClick(form->Button1, Qt::LeftButton);
    // Comparing the whole list also proves that the failure is told just once.
    QCOMPARE(t->Boxes(), QStringList{QStringLiteral("Unable to write to ") +
                                     chromatag::testing::Q(t->program.files.settingsFile)});
    QCOMPARE(MessageBox::history().front().icon, QMessageBox::Critical);
    QVERIFY(!form->isVisible());
    QVERIFY(t->program.settings.RestoreLastName); // kept in memory all the same
    QCOMPARE(ReadFile(t->program.files.settingsFile), std::string("[General]\r\n"));
}

void SetupFormTest::theHeaderRampRunsFromButtonShadowToButtonFace() {
    open();
    const QImage ramp = form->Image1->pixmap().toImage();
    QCOMPARE(ramp.size(), QSize(318, 25));
    // ButtonShadow is 0x80000010, index 16, which ToQColor looks up as the palette's Dark role;
    // the test thus follows the desktop's colours instead of fixed numbers.
    const QRgb shadow = ToQColor(ButtonShadow).rgb();
    // The ramp starts with a flat stretch: columns 0 to 60 still have the pure shadow colour.
    for (int x : {0, 30, 60})
        QCOMPARE(ramp.pixel(x, 12), shadow);
    const QColor face = ToQColor(ButtonFace);
    // Column 317 is the last of 318. A difference of 1 is allowed for rounding in the gradient.
    QVERIFY(std::abs(ramp.pixelColor(317, 0).red() - face.red()) <= 1);
    QCOMPARE(form->Label24->text(), QStringLiteral("Chromatag Setup"));
}

void SetupFormTest::theAnimatedNamePageIsDisabled() {
    open(TSetupForm::AnimatedNamePage);
    QVERIFY(!form->PageControl1->currentWidget()->isEnabled());
    // Qt reports a child of a disabled widget as disabled, so these follow from the page's own
    // state.
    QVERIFY(!form->ComboBoxEx1->isEnabled());
    QVERIFY(!form->Edit5->isEnabled());
    QCOMPARE(form->ComboBoxEx1->count(), 0);
}

void SetupFormTest::everyCommandIsReachedByTheKeyboard() {
    open();
    using Commands = QList<QWidget*>;
    // The animated name page is left out, since disabled controls cannot take the focus.
    const std::pair<int, Commands> pages[] = {
        {TSetupForm::GeneralPage, {form->CheckBox1, form->CheckBox2, form->CheckBox3}},
        {TSetupForm::Quake3Page,
         {form->Edit1, form->SpeedButton5, form->Edit2, form->ComboBox1, form->SpeedButton2,
          form->ComboBox2, form->SpeedButton8, form->CheckBox4}},
        {TSetupForm::SoundsPage,
         {form->SoundEdits[0], form->SoundSelects[0], form->SoundPlays[0], form->SoundEdits[1],
          form->SoundSelects[1], form->SoundPlays[1], form->SoundEdits[2], form->SoundSelects[2],
          form->SoundPlays[2]}},
        {TSetupForm::StylePage,
         {form->SpeedButton11, form->Edit13, form->SpeedButton7, form->SpeedButton9,
          form->SpeedButton10}},
    };
    for (const auto& [page, commands] : pages) {
        // Tab skips hidden widgets, so a page has to be the current one before its stops are
        // collected.
        form->PageControl1->setCurrentIndex(page);
        // The walk starts at Button2 and ends on returning there, so Button2 itself is not among
        // the stops and only Button1 is looked for.
        const QList<QWidget*> stops = chromatag::testing::TabStops(form->Button2);
        QVERIFY(stops.contains(form->Button1));
        QVERIFY(stops.contains(form->PageControl1)); // its tabs: the arrow keys turn the pages
        for (QWidget* command : commands) {
            QVERIFY2(stops.contains(command), qPrintable(form->PageControl1->tabText(page)));
            // Tool buttons that show just a picture have no text to fall back on, so an empty name
            // here means a screen reader has nothing to say.
            QVERIFY2(!chromatag::testing::SpokenName(command).isEmpty(),
                     qPrintable(form->PageControl1->tabText(page)));
        }
    }
    QCOMPARE(chromatag::testing::SpokenName(form->SoundPlays[1]),
             QStringLiteral("Play Sound File: Program Shutsdown"));
    QCOMPARE(chromatag::testing::SpokenName(form->SpeedButton9),
             QStringLiteral("Select the FunNames background color"));

    form->PageControl1->setCurrentIndex(TSetupForm::GeneralPage);
    // The arrow key works on the tab bar only while that has the focus; one press to the right
    // leads from General to Quake3.
    form->PageControl1->tabBar()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(form->PageControl1->tabBar(), Qt::Key_Right);
    QCOMPARE(form->PageControl1->currentIndex(), int(TSetupForm::Quake3Page));
}

void SetupFormTest::everyPageAsAUserSeesIt() {
    open();
    QCOMPARE(form->windowTitle(), QStringLiteral("Setup - Chromatag"));
    QCOMPARE(form->size(), QSize(330, 354));
    QStringList tabs;
    for (int page = 0; page < form->PageControl1->count(); ++page)
        tabs << form->PageControl1->tabText(page);
    QCOMPARE(tabs, (QStringList{"General", "Quake3", "Animated Name", "Sounds", "Style"}));
    // File name parts in the order of the tabs. A new page needs an entry here too, as the loop
    // below indexes this array by page.
    const char* names[] = {"general", "quake3", "animated-name", "sounds", "style"};
    for (int page = 0; page < form->PageControl1->count(); ++page) {
        form->PageControl1->setCurrentIndex(page);
        // A label beside its control ends before the control begins.
        for (const QLabel* label : form->PageControl1->widget(page)->findChildren<QLabel*>()) {
            const QWidget* control = label->buddy();
            // Only a label on the same row as its control is measured. With a control covering y
            // 40 to 60, a label centred at 48 counts, while one centred at 30 stands above it and
            // is skipped.
            if (!control ||
                !control->geometry().contains(control->x(), label->geometry().center().y()))
                continue;
            // QRect's right() is the last column inside, so a label at x 8 with width 50 ends at
            // 57 and its control may begin at 58.
            QVERIFY2(label->geometry().right() < control->x(), qPrintable(label->text()));
        }
        testsupport::SaveScreenshot(*form, QStringLiteral("chromatag-setup-form-") +
                                               QString::fromLatin1(names[page]));
    }
}

// The class has Q_OBJECT in a source file, so its moc code is included below, after the class it
// needs.
QTEST_MAIN(SetupFormTest)
#include "SetupFormTest.moc"

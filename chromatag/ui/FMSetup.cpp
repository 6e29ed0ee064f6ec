// SPDX-License-Identifier: GPL-3.0-or-later
#include "chromatag/ui/FMSetup.h"

#include "chromatag/core/FMSetup.h"
#include "chromatag/ui/Colours.h"
#include "chromatag/ui/Controls.h"
#include "chromatag/ui/ProgramIcon.h"
#include "platform/ui/Cp1252.h"
#include "platform/ui/LegacyLayout.h"
#include "platform/ui/PathText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>

namespace chromatag::ui {

namespace {

using suite::ui::PathBytes;
using suite::ui::PathText;

// Shows the settings on five tabbed pages and writes them back on OK. The constructor copies the
// program's settings into edited_, builds the pages and draws the header; LoadSetup fills the
// widgets from edited_ when the dialog is shown. Most values live in their widgets until
// StoreSetup collects them, but the two name colours and the font are held in members, since the
// widgets show them only as text and samples. The colour and font handlers change those members
// first and then refresh what is shown. StoreSetup hands the finished copy to the program before
// it writes the file.
constexpr int RampOffset = 60;
constexpr QSize RampSize(318, 25);
const QColor WarningRed(0xFF, 0, 0);

// A page's heading, with a thin line from it to the page's right edge.
void Heading(QWidget* page, const char* text, int top) {
    // The label has to exist first, because the line's position is worked out from its geometry.
    // If the label's right() is 57, the line starts at 63 and is 304 - 63 = 241 wide, so it ends
    // at 304 whatever the length of the text.
    QLabel* heading = Label(text, page, 8, top);
    auto* line = new QFrame(page);
    line->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    const int left = heading->geometry().right() + 6;
    line->setGeometry(left, top + heading->height() / 2, 304 - left, 2);
}

// A red note, centred and wrapped, that stays red on a disabled page too.
QLabel* Warning(const QString& text, QWidget* page, int top, int height) {
    auto* label = new QLabel(text, page);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    QPalette palette = label->palette();
    // AnimatedNameSheet disables its whole page, which makes the labels on it draw with the
    // Disabled group. Setting just the active colour would leave that note grey.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, QPalette::WindowText, WarningRed);
    label->setPalette(palette);
    label->setGeometry(16, top, 284, height);
    return label;
}

// The button's face shows nothing but dots, so the tool tip and the accessible name carry its
// meaning; the name tells a screen reader apart buttons that share one hint.
QToolButton* TextButton(const QString& hint, const QString& name, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setText(QStringLiteral("..."));
    button->setToolTip(hint);
    button->setAccessibleName(name);
    return button;
}

// Base is the fill of an edit field and Text its letters. The rest of the palette is kept, because
// the change is made on a copy of the field's own.
void SetColours(QLineEdit* sample, ColorValue background, ColorValue text) {
    QPalette palette = sample->palette();
    palette.setColor(QPalette::Base, ToQColor(background));
    palette.setColor(QPalette::Text, ToQColor(text));
    sample->setPalette(palette);
}

// An empty name or a size of zero or less leaves that part of the legacy font as it is: "Arial"
// with 0 points gives Arial at the legacy size. The size test also keeps setPointSize from getting
// a value it rejects.
QFont FontOf(const std::string& name, int points) {
    QFont font = suite::ui::LegacyFont();
    if (!name.empty()) font.setFamilies({suite::ui::FromCp1252(name)});
    if (points > 0) font.setPointSize(points);
    return font;
}

} // namespace

// The pickers are bound to edited_ and not to the program's settings, so what they read or change
// there belongs to the copy. Members are initialised in the order of their declaration, so edited_
// must stay declared before pickers_.
TSetupForm::TSetupForm(Program& program, int page, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      program_(program), edited_(program.settings), pickers_(edited_, this) {
    setObjectName(QStringLiteral("SetupForm"));
    setWindowTitle(QStringLiteral("Setup - Chromatag"));
    setFont(suite::ui::LegacyFont());
    setFixedSize(330, 354);

    auto* header = new QWidget(this);
    header->setGeometry(0, 0, 330, 29);
    // The ramp is created before the icon and the caption because later siblings are stacked on
    // top; created last, it would cover both.
    Image1 = new QLabel(header);
    Image1->setGeometry(6, 4, RampSize.width(), RampSize.height());
    Image2 = new QLabel(header);
    Image2->setPixmap(ProgramIcon().pixmap(16, 16));
    Image2->setGeometry(10, 8, 16, 16);
    Label24 = new QLabel(QStringLiteral("Chromatag Setup"), header);
    QFont times(QStringLiteral("Times New Roman"));
    times.setStyleHint(QFont::Serif);
    // A size in pixels keeps the caption within the header's fixed height of 29, whatever the
    // screen's font scaling.
    times.setPixelSize(19);
    Label24->setFont(times);
    QPalette caption = Label24->palette();
    caption.setColor(QPalette::WindowText, ToQColor(CaptionText));
    Label24->setPalette(caption);
    Label24->move(30, 6);
    // Sized after the font is set, so that the label fits the larger text.
    Label24->adjustSize();

    PageControl1 = new QTabWidget(this);
    PageControl1->setUsesScrollButtons(false);
    // Narrow tabs, so that all five fit on one row.
    PageControl1->setStyleSheet(QStringLiteral("QTabBar::tab { padding: 3px 6px; }"));
    PageControl1->setGeometry(6, 36, 318, 280);
    // The tabs must be added in the order of the Page enum, since `page` is used directly as the
    // tab index: StylePage is 4 and selects the fifth tab.
    PageControl1->addTab(GeneralSheet(), QStringLiteral("General"));
    PageControl1->addTab(Quake3Sheet(), QStringLiteral("Quake3"));
    PageControl1->addTab(AnimatedNameSheet(), QStringLiteral("Animated Name"));
    PageControl1->addTab(SoundsSheet(), QStringLiteral("Sounds"));
    PageControl1->addTab(StyleSheet(), QStringLiteral("Style"));
    PageControl1->setCurrentIndex(page);

    Button1 = new QPushButton(QStringLiteral("&OK"), this);
    Button1->setDefault(true);
    Button1->setGeometry(168, 324, 75, 25);
    Button2 = new QPushButton(QStringLiteral("&Cancel"), this);
    Button2->setGeometry(248, 324, 75, 25);
    // The widgets are read before the dialog closes. StoreSetup returns nothing, so the dialog
    // closes as accepted even if the file could not be written; the user has seen the message by
    // then.
    connect(Button1, &QPushButton::clicked, this, [this] {
        StoreSetup();
        accept();
    });
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);

    FormCreate();
}

QWidget* TSetupForm::GeneralSheet() {
    // The pages are made without a parent; addTab moves them into the tab widget, which then owns
    // and deletes them.
    auto* sheet = new QWidget;
    Heading(sheet, "Start", 8);
    CheckBox1 = new QCheckBox(QStringLiteral("&Start Chromatag at Windows Start"), sheet);
    CheckBox1->setGeometry(16, 32, 280, 17);
    CheckBox2 = new QCheckBox(QStringLiteral("&Backup my Q3Config.cfg at startup"), sheet);
    CheckBox2->setGeometry(16, 56, 280, 17);
    CheckBox3 = new QCheckBox(QStringLiteral("&Restore last name at Startup"), sheet);
    CheckBox3->setGeometry(16, 80, 280, 17);
    return sheet;
}

QWidget* TSetupForm::Quake3Sheet() {
    auto* sheet = new QWidget;
    Heading(sheet, "Quake3 File and Parameters", 8);
    // Each box is made before its label, because Label takes it as its last argument. Its position
    // can be set afterwards.
    Edit1 = new QLineEdit(sheet);
    Label("File:", sheet, 16, 32, Edit1);
    Edit1->setGeometry(96, 28, 184, 21);
    SpeedButton5 = PickerButton(sheet, QStringLiteral("Select the Quake3.exe file"));
    SpeedButton5->setToolTip(QStringLiteral("Select the Quake3.exe file"));
    SpeedButton5->setGeometry(284, 28, 21, 21);
    Edit2 = new QLineEdit(sheet);
    Label("&Parameter:", sheet, 16, 58, Edit2);
    Edit2->setGeometry(96, 54, 184, 21);

    Heading(sheet, "Execute these when launching Quake3", 88);
    ComboBox1 = RecentList(sheet);
    Label("&Maps:", sheet, 16, 112, ComboBox1);
    ComboBox1->setGeometry(96, 108, 184, 21);
    SpeedButton2 = PickerButton(sheet, QStringLiteral("Select a map"));
    SpeedButton2->setGeometry(284, 108, 21, 21);
    ComboBox2 = RecentList(sheet);
    Label("&Cfg Files:", sheet, 16, 138, ComboBox2);
    ComboBox2->setGeometry(96, 134, 184, 21);
    SpeedButton8 = PickerButton(sheet, QStringLiteral("Select a cfg file"));
    SpeedButton8->setGeometry(284, 134, 21, 21);
    CheckBox4 = new QCheckBox(QStringLiteral("Write colour codes with the escape byte"), sheet);
    CheckBox4->setToolTip(QStringLiteral(
        "Off: colour codes begin with the caret (^1), which ioquake3, OpenArena and Quake3e read. "
        "On: with the escape byte of earlier versions, for an engine that reads it; the others "
        "show its bytes in the name."));
    CheckBox4->setGeometry(16, 162, 288, 17);
    Warning(
        QStringLiteral("Warning! Maps have to be in \"baseq3/maps\" directory and cfg files have "
                       "to be in \"baseq3/\" and they should not have an extension, or else "
                       "it won't work correct."),
        sheet, 186, 60);

    // The handlers pass the box to fill. The path reaches edited_.Quake3 through the text of Edit1
    // when StoreSetup runs.
    connect(SpeedButton5, &QToolButton::clicked, this,
            [this] { pickers_.SelectQuake3File(Edit1); });
    connect(SpeedButton2, &QToolButton::clicked, this,
            [this] { pickers_.SelectMapToRun(ComboBox1); });
    connect(SpeedButton8, &QToolButton::clicked, this,
            [this] { pickers_.SelectCfgFileToExecute(ComboBox2); });
    return sheet;
}

QWidget* TSetupForm::AnimatedNameSheet() {
    auto* sheet = new QWidget;
    Heading(sheet, "Animated Names", 8);
    ComboBoxEx1 = new QComboBox(sheet);
    Label("&Repeat Name :", sheet, 16, 32, ComboBoxEx1);
    ComboBoxEx1->setGeometry(120, 28, 150, 21);
    Edit5 = new QLineEdit(sheet);
    Label("&Delay in Sec.:", sheet, 16, 58, Edit5);
    Edit5->setGeometry(120, 54, 60, 21);
    Warning(QStringLiteral("Animated names are disabled in this version of Chromatag. They may "
                           "come in the next version: look for updates at ") +
                QString::fromLatin1(WebPage),
            sheet, 96, 64);
    // Disabling the page disables everything on it. LoadSetup and StoreSetup pass over ComboBoxEx1
    // and Edit5, so these two have no setting behind them.
    sheet->setEnabled(false);
    return sheet;
}

QWidget* TSetupForm::SoundsSheet() {
    auto* sheet = new QWidget;
    Heading(sheet, "Sounds to play when", 8);
    // The order is shared with the `sounds` arrays in LoadSetup and StoreSetup: row 0 is
    // SoundFile1, row 1 SoundFile2 and row 2 SoundFile3. A change of order here has to be made
    // there too.
    const char* labels[] = {"&Program Starts", "&Program Shutsdown", "&Launching Quake3"};
    for (size_t i = 0; i < SoundEdits.size(); ++i) {
        // Rows are 48 pixels apart: the labels are at 32, 80 and 128, and the fields 16 below them
        // at 48, 96 and 144.
        const int top = 32 + 48 * static_cast<int>(i);
        QLineEdit* edit = SoundEdits[i] = new QLineEdit(sheet);
        Label(labels[i], sheet, 16, top, edit);
        edit->setGeometry(16, top + 16, 230, 21);
        // The ampersand marks a shortcut letter and would be read or shown as a plain character in
        // a name, so "&Program Starts" becomes "Program Starts".
        const QString when = QString::fromLatin1(labels[i]).remove(u'&');
        QToolButton* select = SoundSelects[i] =
            PickerButton(sheet, QStringLiteral("Select Sound File: ") + when);
        select->setToolTip(QStringLiteral("Select Sound File"));
        select->setGeometry(250, top + 16, 21, 21);
        QToolButton* play = SoundPlays[i] = new QToolButton(sheet);
        play->setAutoRaise(true);
        play->setIcon(play->style()->standardIcon(QStyle::SP_MediaPlay));
        play->setToolTip(QStringLiteral("Play Sound File"));
        play->setAccessibleName(QStringLiteral("Play Sound File: ") + when);
        play->setGeometry(274, top + 16, 21, 21);
        // `edit` is captured by value, because the local variable is gone by the time of the click
        // while the widget lives on with its page.
        connect(select, &QToolButton::clicked, this, [this, edit] {
            pickers_.SelectFile(edit, QStringLiteral("Please locate a .wav file"),
                                QStringLiteral("Wav Files (*.wav);;") + AllFiles);
        });
        // Plays the text that is in the field now, so a sound can be tried before OK stores it.
        connect(play, &QToolButton::clicked, this,
                [this, edit] { program_.desktop.playWave(edit->text()); });
    }
    Warning(QStringLiteral("If you don't want a sound then clear out the field."), sheet, 186, 30);
    return sheet;
}

QWidget* TSetupForm::StyleSheet() {
    auto* sheet = new QWidget;
    Heading(sheet, "Look and Feel", 8);
    const QString hint = QStringLiteral("Select Background Bitmap");

    Panel4 = new QLabel(sheet);
    Panel4->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // The text contains a font's name, so it is kept from being taken as rich text.
    Panel4->setTextFormat(Qt::PlainText);
    // The button is created inside the call so that the label can be tied to it: Panel4 is itself
    // a label and takes no typing, so the button is the useful target.
    Label("&Font to use:", sheet, 16, 32,
          SpeedButton11 = TextButton(hint, QStringLiteral("Select the font"), sheet));
    Panel4->setGeometry(16, 48, 262, 21);
    SpeedButton11->setGeometry(282, 48, 21, 21);

    Edit13 = new QLineEdit(sheet);
    Label("&Chromatag background picture:", sheet, 16, 76, Edit13);
    Edit13->setGeometry(16, 92, 262, 21);
    SpeedButton7 = PickerButton(sheet, QStringLiteral("Select the background picture"));
    SpeedButton7->setToolTip(hint);
    SpeedButton7->setGeometry(282, 92, 21, 21);

    Edit3 = new QLineEdit(sheet);
    // Read-only, because the field is both the colour's text and its sample. With typing shut off,
    // the text changes together with background_ in SpeedButton9Click; Edit4 and text_ follow the
    // same rule.
    Edit3->setReadOnly(true);
    Label("&FunNames background color:", sheet, 16, 120, Edit3);
    Edit3->setGeometry(16, 136, 262, 21);
    SpeedButton9 = TextButton(hint, QStringLiteral("Select the FunNames background color"), sheet);
    SpeedButton9->setGeometry(282, 136, 21, 21);

    Edit4 = new QLineEdit(sheet);
    Edit4->setReadOnly(true);
    Label("&FunNames text color:", sheet, 16, 164, Edit4);
    Edit4->setGeometry(16, 180, 262, 21);
    SpeedButton10 = TextButton(hint, QStringLiteral("Select the FunNames text color"), sheet);
    SpeedButton10->setGeometry(282, 180, 21, 21);

    connect(SpeedButton11, &QToolButton::clicked, this, &TSetupForm::SpeedButton11Click);
    connect(SpeedButton7, &QToolButton::clicked, this, &TSetupForm::SpeedButton7Click);
    connect(SpeedButton9, &QToolButton::clicked, this, &TSetupForm::SpeedButton9Click);
    connect(SpeedButton10, &QToolButton::clicked, this, &TSetupForm::SpeedButton10Click);
    return sheet;
}

// Draws the header's ramp and nothing else; the values come later, in showEvent.
void TSetupForm::FormCreate() {
    const QScreen* shown = screen();
    // The dialog may have no screen to ask, and 32 bits are assumed then.
    const int depth = shown ? shown->depth() : 32;
    // Going to a QColor and back turns the two system colours into plain colour values, so that
    // the gradient has real components to work between.
    const std::vector<ColorValue> columns =
        PaintGradient(RampOffset, FromQColor(ToQColor(ButtonShadow)),
                      FromQColor(ToQColor(ButtonFace)), RampSize.width(), depth);
    QImage ramp(RampSize, QImage::Format_RGB32);
    // There is one colour for each column, used for all 25 rows. The loop relies on PaintGradient
    // giving at least as many colours as the width passed to it, 318.
    for (int x = 0; x < ramp.width(); ++x)
        for (int y = 0; y < ramp.height(); ++y)
            ramp.setPixelColor(x, y, ToQColor(columns[static_cast<size_t>(x)]));
    Image1->setPixmap(QPixmap::fromImage(ramp));
}

void TSetupForm::showEvent(QShowEvent* event) {
    // A spontaneous event comes from the window system, for example when the window is restored.
    // Loading then would throw away what the user has changed since the dialog opened.
    if (!event->spontaneous()) LoadSetup();
    QDialog::showEvent(event);
}

void TSetupForm::LoadSetup() {
    // Reads the dialog's own copy, so a later change to the program's settings does not show up
    // here.
    const Settings& s = edited_;
    CheckBox1->setChecked(s.StartAtWindowsStart);
    CheckBox2->setChecked(s.BackupQ3Config);
    CheckBox3->setChecked(s.RestoreLastName);
    Edit1->setText(PathText(s.Quake3));
    Edit2->setText(PathText(s.Parameters));
    ShowEntries(ComboBox1, s.Maps);
    ShowEntries(ComboBox2, s.CfgFiles);
    CheckBox4->setChecked(s.EscapeColorCodes);
    const std::string* sounds[] = {&s.SoundFile1, &s.SoundFile2, &s.SoundFile3};
    for (size_t i = 0; i < SoundEdits.size(); ++i)
        SoundEdits[i]->setText(PathText(*sounds[i]));
    Edit13->setText(PathText(s.BackgroundImage));
    // The number and the text of a colour are separate settings. The members keep the numbers, and
    // the fields show the stored text as it is.
    background_ = s.FunNameBackgroundColor;
    text_ = s.FunNameTextColor;
    Edit3->setText(suite::ui::FromCp1252(s.FunNameBackgroundColorText));
    Edit4->setText(suite::ui::FromCp1252(s.FunNameTextColorText));
    // Must follow the two colour members, which it paints from.
    ShowSamples();
    fontName_ = s.FontName;
    fontSize_ = s.FontSize;
    fontColour_ = s.FontColor;
    // The panel shows a caption made from the stored text; StoreSetup turns the caption back with
    // FontTextOf.
    Panel4->setText(suite::ui::FromCp1252(FontCaption(s.FontText)));
    ShowFont(FontOf(fontName_, fontSize_));
}

// A QFont carries no colour, so that part comes from fontColour_, which callers have to set before
// the call.
void TSetupForm::ShowFont(const QFont& font) {
    Panel4->setFont(font);
    QPalette palette = Panel4->palette();
    palette.setColor(QPalette::WindowText, ToQColor(fontColour_));
    Panel4->setPalette(palette);
}

// The mirror of LoadSetup: a setting added to one needs its line in the other. Settings without a
// widget keep the value they have in edited_, because the whole copy is handed back.
void TSetupForm::StoreSetup() {
    Settings& s = edited_;
    s.StartAtWindowsStart = CheckBox1->isChecked();
    s.BackupQ3Config = CheckBox2->isChecked();
    s.RestoreLastName = CheckBox3->isChecked();
    s.Quake3 = PathBytes(Edit1->text());
    s.Parameters = PathBytes(Edit2->text());
    s.Maps = Entries(ComboBox1);
    s.CfgFiles = Entries(ComboBox2);
    s.EscapeColorCodes = CheckBox4->isChecked();
    std::string* sounds[] = {&s.SoundFile1, &s.SoundFile2, &s.SoundFile3};
    for (size_t i = 0; i < SoundEdits.size(); ++i)
        *sounds[i] = PathBytes(SoundEdits[i]->text());
    s.BackgroundImage = PathBytes(Edit13->text());
    s.FunNameBackgroundColor = background_;
    s.FunNameBackgroundColorText = suite::ui::ToCp1252(Edit3->text());
    s.FunNameTextColor = text_;
    s.FunNameTextColorText = suite::ui::ToCp1252(Edit4->text());
    s.FontText = FontTextOf(suite::ui::ToCp1252(Panel4->text()));
    s.FontName = fontName_;
    s.FontSize = fontSize_;
    s.FontColor = fontColour_;
    // The program gets the new settings before the file is written. If writing fails, they still
    // hold for this run and the message tells the user why they were not saved.
    program_.settings = s;
    platform::Status written =
        WriteSettings(s, program_.files.settingsFile, program_.files.programFile);
    if (!written)
        suite::ui::MessageBox::show(this, QMessageBox::Critical, Caption,
                                    PathText(written.error()));
}

// Both fields show the same pair of colours, so a change to either colour has to repaint both.
void TSetupForm::ShowSamples() {
    SetColours(Edit3, background_, text_);
    SetColours(Edit4, background_, text_);
}

// The two colour buttons share lastColour_: after red is picked for the background, the text
// colour's dialog opens on red. It starts as black, and a cancelled dialog leaves it alone.
std::optional<QColor> TSetupForm::ChooseColour() {
    std::optional<QColor> chosen = suite::ui::ColorDialog::getColor(this, lastColour_);
    if (chosen) lastColour_ = *chosen;
    return chosen;
}

void TSetupForm::SpeedButton7Click() {
    pickers_.SelectFile(Edit13, QStringLiteral("Find a picture to the background"),
                        QStringLiteral("BMP Files (*.bmp);;") + AllFiles);
}

void TSetupForm::SpeedButton9Click() {
    const std::optional<QColor> chosen = ChooseColour();
    // Cancelling returns before the member, the text or the samples are touched, so the three stay
    // in step.
    if (!chosen) return;
    background_ = FromQColor(*chosen);
    Edit3->setText(QString::fromLatin1(ColorDigits(background_)));
    ShowSamples();
}

void TSetupForm::SpeedButton10Click() {
    const std::optional<QColor> chosen = ChooseColour();
    if (!chosen) return;
    text_ = FromQColor(*chosen);
    Edit4->setText(QString::fromLatin1(ColorDigits(text_)));
    ShowSamples();
}

void TSetupForm::SpeedButton11Click() {
    // The style is never stored, so the dialog offers none.
    QFont start = FontOf(fontName_, fontSize_);
    // FontOf starts from the legacy font, whose own style would otherwise be carried into the
    // dialog.
    start.setBold(false);
    start.setItalic(false);
    start.setUnderline(false);
    start.setStrikeOut(false);
    const std::optional<suite::ui::FontChoice> chosen =
        suite::ui::FontDialog::getFont(this, {start, ToQColor(fontColour_)});
    if (!chosen) return;
    fontName_ = suite::ui::ToCp1252(chosen->font.family());
    // Qt reports -1 for a font sized in pixels; FontOf then falls back to the legacy size.
    fontSize_ = chosen->font.pointSize();
    // A system colour left as it was stays a system colour.
    if (chosen->color != ToQColor(fontColour_)) fontColour_ = FromQColor(chosen->color);
    ShowFont(chosen->font);
    Panel4->setText(suite::ui::FromCp1252(FontCaption(FontDescription(fontName_, fontSize_))));
}

} // namespace chromatag::ui

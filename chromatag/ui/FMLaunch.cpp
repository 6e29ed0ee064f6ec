// SPDX-License-Identifier: GPL-3.0-or-later
#include "chromatag/ui/FMLaunch.h"

#include "chromatag/core/FMLaunch.h"
#include "chromatag/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/LegacyLayout.h"
#include "platform/ui/PathText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace chromatag::ui {

using suite::ui::PathBytes;
using suite::ui::PathText;

// Builds the launcher window at fixed pixel positions, fills it from the program's settings and
// starts the game from what its fields hold. The settings are the shared state: FormCreate copies
// them into the widgets as the last step of the constructor, when the widgets exist, and
// FormDestroy copies the fields back when the window closes. LaunchQuake3 works from the current
// text of the fields, but takes the game's folder from the settings. It checks the choice first,
// and a failed check leaves the window open with a message.
TLaunchForm::TLaunchForm(Program& program, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint),
      program_(program), pickers_(program.settings, this) {
    setObjectName(QStringLiteral("LaunchForm"));
    setWindowTitle(QStringLiteral("Launch Quake3 - Chromatag"));
    setFont(suite::ui::LegacyFont());
    // The positions below are pixels inside this fixed area: Cancel, for example, ends at 320 + 75
    // = 395 of the 397 wide.
    setFixedSize(397, 225);

    // Each label names its box for a screen reader.
    Edit1 = new QLineEdit(this);
    Label1 = Label("Quake3 File", this, 8, 4, Edit1);
    Edit1->setGeometry(8, 20, 361, 21);
    SpeedButton1 = PickerButton(this, QStringLiteral("Select the Quake3 file"));
    SpeedButton1->setGeometry(373, 20, 21, 21);
    // Qt's Tab order follows the order of creation, so moving these blocks changes how the
    // keyboard walks through the window.
    ComboBox1 = RecentList(this);
    Label2 = Label("Map to run", this, 8, 46, ComboBox1);
    ComboBox1->setGeometry(8, 62, 361, 21);
    SpeedButton2 = PickerButton(this, QStringLiteral("Select the map to run"));
    SpeedButton2->setGeometry(373, 62, 21, 21);
    ComboBox2 = RecentList(this);
    Label5 = Label("Cfg file to execute", this, 8, 88, ComboBox2);
    ComboBox2->setGeometry(8, 104, 361, 21);
    SpeedButton3 = PickerButton(this, QStringLiteral("Select the cfg file to execute"));
    SpeedButton3->setGeometry(373, 104, 21, 21);
    Edit2 = new QLineEdit(this);
    Label3 = Label("Additional game parameters", this, 8, 130, Edit2);
    Edit2->setGeometry(8, 146, 361, 21);
    CheckBox1 = new QCheckBox(QStringLiteral("Enable cheats"), this);
    CheckBox1->setToolTip(QStringLiteral(
        "If you check it then cheats will be enabled when you start Quake3 from Chromatag"));
    CheckBox1->setGeometry(8, 175, 93, 17);
    Button1 = new QPushButton(QStringLiteral("Launch"), this);
    Button1->setGeometry(240, 192, 75, 25);
    Button2 = new QPushButton(QStringLiteral("Cancel"), this);
    Button2->setGeometry(320, 192, 75, 25);
    // Neither is the default: Enter in a list does not start the game.
    Button1->setAutoDefault(false);
    Button2->setAutoDefault(false);

    connect(SpeedButton1, &QToolButton::clicked, this,
            [this] { pickers_.SelectQuake3File(Edit1); });
    connect(SpeedButton2, &QToolButton::clicked, this,
            [this] { pickers_.SelectMapToRun(ComboBox1); });
    connect(SpeedButton3, &QToolButton::clicked, this,
            [this] { pickers_.SelectCfgFileToExecute(ComboBox2); });
    connect(Button1, &QPushButton::clicked, this, &TLaunchForm::LaunchQuake3);
    // reject() ends in done(), so Cancel stores the fields in the settings just as the close
    // button does.
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);

    FormCreate();
}

// The cheats box has no setting behind it and starts unchecked in each new window.
void TLaunchForm::FormCreate() {
    const Settings& s = program_.settings;
    Edit1->setText(PathText(s.Quake3));
    Edit2->setText(PathText(s.Parameters));
    ShowEntries(ComboBox1, s.Maps);
    ShowEntries(ComboBox2, s.CfgFiles);
}

void TLaunchForm::FormDestroy() {
    Settings& s = program_.settings;
    s.Quake3 = PathBytes(Edit1->text());
    s.Parameters = PathBytes(Edit2->text());
    s.Maps = Entries(ComboBox1);
    s.CfgFiles = Entries(ComboBox2);
}

// Accepting, rejecting and closing a dialog all pass through done(), so storing here covers them.
// It comes before the base call, which emits the finished signals, so that a receiver already sees
// the new settings.
void TLaunchForm::done(int result) {
    FormDestroy();
    QDialog::done(result);
}

void TLaunchForm::LaunchQuake3() {
    Settings& s = program_.settings;
    // The lists are stored before the checks, so they are kept even when a message stops the
    // launch. The two edit fields wait until the window closes.
    s.Maps = Entries(ComboBox1);
    s.CfgFiles = Entries(ComboBox2);
    const LaunchChoice choice{s.Quake3Folder, PathBytes(ComboBox1->currentText()),
                              PathBytes(ComboBox2->currentText()), PathBytes(Edit2->text()),
                              CheckBox1->isChecked()};
    const std::optional<std::string> game = GameProgram(choice, PathBytes(Edit1->text()));
    if (!game) {
        suite::ui::MessageBox::show(this, QMessageBox::NoIcon, Caption,
                                    PathText(MissingGameMessage(s.Quake3Folder)));
        return;
    }
    // A choice with cheats but no map is refused here, before anything is started.
    if (CheatsWithoutMap(choice)) {
        suite::ui::MessageBox::show(this, QMessageBox::Information, Caption,
                                    QString::fromLatin1(CheatsNeedAMap));
        return;
    }
    // Each argument stays an entry of its own in the list, so one that contains spaces is not
    // split here.
    QStringList arguments;
    for (const std::string& argument : GameArguments(choice))
        arguments << PathText(argument);
    program_.desktop.startProgram(PathText(*game), arguments);
    program_.desktop.playWave(PathText(s.SoundFile3));
}

} // namespace chromatag::ui

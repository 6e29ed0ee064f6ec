// SPDX-License-Identifier: GPL-3.0-or-later
#include "coatsmith/ui/Setup.h"

#include "coatsmith/core/Config.h"
#include "coatsmith/core/GameFolders.h"
#include "coatsmith/ui/Program.h"
#include "platform/ui/Cp1252.h"
#include "platform/ui/PathText.h"

#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <array>

namespace coatsmith::ui {

namespace {

using suite::ui::PathBytes;
using suite::ui::PathText;

// What each value of coatz.cfg is, for a message about it.
constexpr std::array<std::string_view, ConfigValueCount> ValueNames{
    "baseq3 directory", "Winzip flag",   "Winzip directory",
    "name/nick",        "email address", "web address"};

} // namespace

// Drive1 and Dir1 are children of the window and are created after Frame1, so they lie on top of
// it. Drive2 and Dir2 are children of Frame2 instead. Form_Load runs last, when all controls and
// connections exist.
Setup::Setup(Program& program) : Window(QStringLiteral("Setup"), 8970, 4380), program_(program) {
    Label1 = NewLabel(
        QStringLiteral("The coatsmith needs to be configured. Please select your baseq3 "
                       "directory for Quake 3 Arena.  If you have installed the Winzip 7.0 "
                       "Command line interface, please select the directory where it is "
                       "installed. Fill in any other fields you feel are relevant. They will "
                       "used when generating readme.txt files."),
        this);
    Place(Label1, 120, 60, 8475, 705);

    Frame1 = new QGroupBox(QStringLiteral("Directory setup"), this);
    Place(Frame1, 60, 840, 2655, 3435);
    Drive1 = new suite::ui::DriveList(this);
    Place(Drive1, 180, 1140, 2415, 315);
    Dir1 = new suite::ui::FolderList(this);
    Place(Dir1, 150, 1560, 2415, 2565);

    Frame2 = new QGroupBox(QStringLiteral("Winzip setup"), this);
    Place(Frame2, 2820, 840, 2655, 3435);
    // Positions inside Frame2 count from the frame's corner: 300 here plus the frame's 840 gives
    // 1140, the height at which Drive1 stands in the window.
    Drive2 = new suite::ui::DriveList(Frame2);
    Place(Drive2, 90, 300, 2415, 315);
    Dir2 = new suite::ui::FolderList(Frame2);
    Place(Dir2, 90, 720, 2415, 2565);

    Label2 = NewLabel(QStringLiteral("Please enter your name/nick"), this);
    Place(Label2, 5700, 960, 3135, 255);
    Text1 = new QLineEdit(this);
    Place(Text1, 5700, 1320, 3135, 285);
    Label4 = NewLabel(QStringLiteral("Please enter your email address"), this);
    Place(Label4, 5700, 1905, 3135, 255);
    Text2 = new QLineEdit(this);
    Place(Text2, 5700, 2265, 3135, 285);
    Label3 = NewLabel(QStringLiteral("Please enter your web address"), this);
    Place(Label3, 5700, 2850, 3135, 255);
    Text3 = new QLineEdit(this);
    Place(Text3, 5700, 3210, 3135, 285);

    Command2 = new QPushButton(QStringLiteral("Cancel"), this);
    Place(Command2, 6090, 3780, 1095, 375);
    Command1 = new QPushButton(QStringLiteral("OK"), this);
    Place(Command1, 7470, 3780, 1185, 375);
    Command1->setDefault(true);

    NameControls({
        {"Label1", Label1},
        {"Frame1", Frame1},
        {"Drive1", Drive1},
        {"Dir1", Dir1},
        {"Frame2", Frame2},
        {"Drive2", Drive2},
        {"Dir2", Dir2},
        {"Label2", Label2},
        {"Text1", Text1},
        {"Label4", Label4},
        {"Text2", Text2},
        {"Label3", Label3},
        {"Text3", Text3},
        {"Command2", Command2},
        {"Command1", Command1},
    });

    // Both pairs share DriveChange; each lambda ties a drive list to the folder list it controls.
    connect(Drive1, &suite::ui::DriveList::Chosen, this, [this] { DriveChange(Drive1, Dir1); });
    connect(Drive2, &suite::ui::DriveList::Chosen, this, [this] { DriveChange(Drive2, Dir2); });
    connect(Command1, &QPushButton::clicked, this, &Setup::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &Setup::Command2_Click);

    Form_Load();
}

// Sets defaults first and then overwrites them with the stored values, so that a first start,
// which returns early, still has both lists open on the working folder.
void Setup::Form_Load() {
    // Stays 1 until a configuration has been loaded; Command2_Click reads it to decide where
    // Cancel leads.
    nofile = 1;
    const QString working = PathText(program_.WorkingFolder().string());
    Drive1->Show(suite::ui::DriveList::DriveOf(working));
    Drive2->Show(suite::ui::DriveList::DriveOf(working));
    // The engines' home folders, where a player's skins belong, stand beside the drives.
    QStringList homes;
    // Each home folder is listed with its engine's name in brackets after it. They are gathered in
    // homes too, because a first start needs the first one below.
    for (const game::GameRoot& home : HomeBaseFolders()) {
        homes << PathText(home.BaseGameFolder().string());
        Drive1->AddPlace(homes.back(),
                         QStringLiteral("%1 [%2]").arg(QDir::toNativeSeparators(homes.back()),
                                                       PathText(home.engine)));
    }
    Dir1->Open(working);
    Dir2->Open(working);
    if (!HasConfigFile(program_.WorkingFolder())) {
        // A first start offers the first of them as the baseq3 folder.
        if (!homes.isEmpty()) Dir1->Open(homes.front());
        return;
    }

    const ConfigRead read = ReadConfig(program_.WorkingFolder());
    // After the message the fields are still filled from whatever values came back.
    if (!read.problem.empty()) Tell("Setup", read.problem);
    // The values are known by position, in the order of ValueNames: 0 is the baseq3 folder, 1 the
    // Winzip flag, 2 the Winzip folder, and 3 to 5 the name, email and web address.
    const ConfigValues& values = read.values;
    // A stored folder that is gone opens the nearest folder above it.
    Dir1->Open(suite::ui::FolderList::NearestExisting(PathText(values[0])));
    // The stored Winzip folder counts only when the flag is exactly "1"; otherwise Dir2 stays on
    // the working folder opened above.
    if (values[1] == "1") Dir2->Open(suite::ui::FolderList::NearestExisting(PathText(values[2])));
    // The personal fields are read as Windows-1252, matching the ToCp1252 calls in Command1_Click,
    // so that accented letters survive saving and loading.
    Text1->setText(suite::ui::FromCp1252(values[3]));
    Text2->setText(suite::ui::FromCp1252(values[4]));
    Text3->setText(suite::ui::FromCp1252(values[5]));
    nofile = 0;
}

// Keeps a drive list and its folder list in agreement. If D: is chosen while the folders shown are
// on C: and D: cannot be read, the drive list goes back to C: and the folder list is left alone.
void Setup::DriveChange(suite::ui::DriveList* drive, suite::ui::FolderList* dir) {
    const QString root = drive->Drive();
    if (!QFileInfo(root).isReadable()) {
        Tell("Setup", "The drive " + PathBytes(root) + " cannot be read.");
        drive->Show(dir->Drive());
        return;
    }
    dir->Open(root);
}

// Nothing is stored until OK is pressed, and then all six values are checked together before the
// file is written. On a failure the window stays open with the user's entries.
void Setup::Command1_Click() {
    const ConfigValues values =
        SetupValues(FolderBytes(Dir1->Folder()), FolderBytes(Dir2->Folder()),
                    program_.WorkingFolder().string(), suite::ui::ToCp1252(Text1->text()),
                    suite::ui::ToCp1252(Text2->text()), suite::ui::ToCp1252(Text3->text()));
    // The result is an index into the values, and ValueNames turns it into words: a double quote
    // in the web address alone gives 5, so the message names the web address.
    if (const std::optional<size_t> bad = FirstUnstorableValue(values)) {
        Tell("Setup", "The " + std::string(ValueNames[*bad]) +
                          " cannot hold a double quote or a line break: coatz.cfg keeps every "
                          "value between double quotes. Please change it.");
        return;
    }
    if (platform::Status written = WriteConfig(program_.WorkingFolder(), values); !written) {
        Tell("Setup", written.error());
        return;
    }
    // The model window reads the configuration from the file when it opens, so this has to follow
    // a successful write.
    program_.ShowMainform();
}

// Without a configuration there is nothing to go back to, so Cancel closes the only window and
// ends the program. With one, the model window opens on the settings as they were stored.
void Setup::Command2_Click() {
    if (nofile == 1)
        close();
    else
        program_.ShowMainform();
}

} // namespace coatsmith::ui

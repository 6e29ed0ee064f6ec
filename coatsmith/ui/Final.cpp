// SPDX-License-Identifier: GPL-3.0-or-later
#include "coatsmith/ui/Final.h"

#include "coatsmith/core/Mainform.h"
#include "coatsmith/core/Package.h"
#include "coatsmith/core/SkinFiles.h"
#include "coatsmith/ui/Program.h"
#include "coatsmith/ui/RunTool.h"
#include "platform/Paths.h"
#include "platform/ui/Cp1252.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/PathText.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDate>
#include <QLabel>
#include <QLocale>
#include <QPushButton>

namespace coatsmith::ui {

namespace {

using suite::ui::PathBytes;
using suite::ui::PathText;

// Finishes a skin whose .skin files are already written. One press of Create copies the chosen
// icon, then writes the read-me, then has the package tool run, the last two only if ticked, and
// finally closes the window or goes back to the model window. A step that fails tells why and
// leaves the window open. While the tool runs, packaging_ keeps the window from being closed.
constexpr std::string_view Caption = "coatsmith";

} // namespace

Final::Final(Program& program)
    : Window(QStringLiteral("Skin creation complete"), 5610, 4245), program_(program) {
    Label1 = NewLabel(QStringLiteral("The following files have been created:"), this);
    Place(Label1, 120, 60, 5385, 975);
    File1 = new suite::ui::FileList({QStringLiteral("*.tga")}, this);
    Place(File1, 120, 1110, 2595, 3015);
    Label2 = NewLabel(QStringLiteral("You can only generate the PK3 file if you have installed "
                                     "the Winzip Command Interface as described in the "
                                     "readme.txt file."),
                      this);
    Place(Label2, 2820, 1170, 2685, 915);
    Check2 = new QCheckBox(QStringLiteral("Generate Readme file"), this);
    Place(Check2, 2820, 2190, 2235, 345);
    Check1 = new QCheckBox(QStringLiteral("Generate PK3 file"), this);
    Place(Check1, 2820, 2670, 2235, 315);
    Check3 = new QCheckBox(QStringLiteral("Create another skin"), this);
    Place(Check3, 2820, 3150, 2235, 315);
    Command1 = new QPushButton(QStringLiteral("Create"), this);
    Place(Command1, 2850, 3690, 1185, 435);
    Command1->setAutoDefault(false); // Enter in the list creates nothing

    NameControls({{"Label1", Label1},
                  {"File1", File1},
                  {"Label2", Label2},
                  {"Check2", Check2},
                  {"Check1", Check1},
                  {"Check3", Check3},
                  {"Command1", Command1}});
    connect(Command1, &QPushButton::clicked, this, &Final::Command1_Click);

    // Form_Load fills the label and the list, so both have to be created first.
    Form_Load();
}

void Final::Form_Load() {
    Label1->setText(QStringLiteral("The .skin files have been created.  Please select the file "
                                   "you wish to use as your 64X64 TGA icon file from the list "
                                   "below:"));
    File1->SetFolder(PathText(ModelFolder(program_.State())));
}

// An icon the game would show badly may still be used, once the user knows.
bool Final::IconAccepted(const std::string& source) {
    // The size is empty when the file cannot be read as a TGA image. That is why there are two
    // messages: one names the pixels found, the other says only that the file is unreadable.
    const std::optional<std::pair<int, int>> size = TgaSize(source);
    if (size && IsIconSize(*size)) return true;
    const QString file = PathText(source);
    const QString problem =
        size ? QStringLiteral("%1 is %2 x %3 pixels; the game shows icons of 64 x 64 or 128 x "
                              "128 pixels, and shows this one badly.")
                   .arg(file)
                   .arg(size->first)
                   .arg(size->second)
             : QStringLiteral("%1 is no TGA image that coatsmith can read; the game may not "
                              "show it as an icon.")
                   .arg(file);
    // No is the preset button, so pressing Enter refuses the icon. Command1_Click then returns
    // before anything has been copied.
    return suite::ui::MessageBox::show(this, QMessageBox::Warning, PathText(Caption),
                                       problem + QStringLiteral("\nUse it anyway?"),
                                       QMessageBox::Yes | QMessageBox::No,
                                       QMessageBox::No) == QMessageBox::Yes;
}

// True means that Create may go on, not that a package exists: a Winzip that is not set up also
// gives true. False keeps the window open for another try.
bool Final::MakePackage() {
    const SharedState& state = program_.State();
    if (!ReadsAsOne(state.wzflag)) {
        // Told, but the skin is made all the same.
        Tell("Winzip not setup", "You have not set up Winzip Command line. Please run the setup "
                                 "program. No PK3 files have been generated");
        return true;
    }
    // The lock stays in this local until the function returns, so it covers both the file list and
    // the tool's run. It is taken before the list is written because another coatsmith may be
    // packaging in the same folder.
    const platform::Result<platform::FolderLock> folder =
        LockPackageFolder(state, program_.PackagePatience());
    if (!folder) {
        Tell(Caption, folder.error());
        return false;
    }
    // The read-me's check box is passed on so that the list agrees with what Command1_Click has
    // just written; the read-me is made before this call for that reason.
    if (platform::Status written = WriteFileList(state, Check2->isChecked()); !written) {
        Tell(Caption, written.error());
        return false;
    }
    const ToolCommand command = PackageCommand(state);
    // RunAndWait runs an event loop that holds back clicks and keys, but a close request from the
    // window system can still arrive. The flag lets closeEvent refuse it, and it must be cleared
    // before any return.
    packaging_ = true;
    const ToolOutcome outcome = RunAndWait(command);
    packaging_ = false;
    if (outcome.succeeded) return true;
    // Relies on PackageCommand putting the package's name, relative to q3dir, second among its
    // arguments. A change in their order there would make this message name the wrong file.
    const std::string package = platform::JoinPath(state.q3dir, command.arguments[1]);
    Tell(Caption, outcome.started
                      ? "The package " + package + " was not made:\n" + PathBytes(outcome.failure)
                      : "Cannot start " + command.program + ": " + PathBytes(outcome.failure));
    return false;
}

// The close box waits with the rest of the window: Create goes on once the tool has ended.
void Final::closeEvent(QCloseEvent* event) {
    if (packaging_)
        event->ignore();
    else
        Window::closeEvent(event);
}

// Every step that fails returns at once, and the next press starts again from the icon. If the
// package fails, for example, the second press copies the icon and writes the read-me once more.
void Final::Command1_Click() {
    const QString chosen = File1->SelectedName();
    if (chosen.isEmpty()) return;
    const SharedState& state = program_.State();
    const std::string source = platform::JoinPath(PathBytes(File1->Folder()), PathBytes(chosen));
    if (!IconAccepted(source)) return;
    // A failure keeps the window open, so that Create can be pressed again.
    if (platform::Status copied = CopyIcon(source, state); !copied) {
        Tell(Caption, copied.error());
        return;
    }
    if (Check2->isChecked()) {
        using suite::ui::ToCp1252;
        // The read-me's texts are passed as Windows-1252, where an é is the single byte 0xE9. The
        // names are held as path bytes, so they become Qt text first. The date follows the user's
        // own short format.
        const ReadmeTexts texts{
            ToCp1252(QLocale().toString(QDate::currentDate(), QLocale::ShortFormat)),
            ToCp1252(PathText(state.skinname)), ToCp1252(PathText(state.modelname))};
        if (platform::Status written = WriteReadme(state, texts); !written) {
            Tell(Caption, written.error());
            return;
        }
    }
    if (Check1->isChecked() && !MakePackage()) return;
    // ShowMainform opens a fresh model window on the same shared state. Otherwise closing this
    // window leaves none open, which ends the program.
    if (Check3->isChecked())
        program_.ShowMainform();
    else
        close();
}

} // namespace coatsmith::ui

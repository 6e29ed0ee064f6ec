// SPDX-License-Identifier: GPL-3.0-or-later
#include "coatsmith/ui/Mainform.h"

#include "coatsmith/core/Config.h"
#include "coatsmith/core/Derive.h"
#include "coatsmith/core/GameFolders.h"
#include "coatsmith/core/Mainform.h"
#include "coatsmith/ui/Program.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/PathText.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace coatsmith::ui {

namespace {

using suite::ui::PathBytes;
using suite::ui::PathText;

// Lets the user pick a model folder and name a skin, and hands the model's needs to the image
// window. Opening the window loads the configuration into the shared state, and each folder change
// updates that state and the model's label. Next then checks folder and name together and decides
// whether to go on. A side path derives a model file from the game's own default skin and writes
// it to the working folder.
constexpr std::string_view Caption = "coatsmith";

} // namespace

Mainform::Mainform(Program& program)
    : Window(QStringLiteral("Quake 3 Arena Coatsmith - Model selection"), 6795, 4275),
      program_(program) {
    Dir1 = new suite::ui::FolderList(this);
    Place(Dir1, 180, 120, 2745, 3915);
    Label1 = NewLabel(
        QStringLiteral("To link skin image files to a Quake 3 model, first select the model "
                       "from the list shown.  If the player model directories are not shown, "
                       "you will need to run the setup program again.  Please type the name of "
                       "your skin below"),
        this);
    Place(Label1, 3090, 120, 3585, 1335);
    runsetup = new QPushButton(QStringLiteral("Re-run the setup program"), this);
    Place(runsetup, 3600, 1650, 2415, 495);
    // Between the set-up button and the model's name, where the form has room.
    makecfg = new QPushButton(QStringLiteral("Make model file"), this);
    makecfg->setToolTip(QStringLiteral("Makes the open model's .cfg file in the working folder "
                                       "from the model's own default skin"));
    Place(makecfg, 3600, 2175, 2415, 285);
    Label2 = NewLabel(QStringLiteral("Model:"), this);
    Place(Label2, 3330, 2490, 555, 255);
    selectedmodel = NewLabel(QStringLiteral("None Selected"), this);
    Place(selectedmodel, 3960, 2490, 2325, 255);
    Label3 = NewLabel(QStringLiteral("Name:"), this);
    Place(Label3, 3330, 3030, 555, 285);
    Text1 = new QLineEdit(this);
    Place(Text1, 3960, 3000, 2325, 315);
    Command2 = new QPushButton(QStringLiteral("Cancel"), this);
    Place(Command2, 3720, 3570, 1095, 465);
    Command1 = new QPushButton(QStringLiteral("Next >>"), this);
    Place(Command1, 5040, 3570, 1095, 465);
    // Enter in the name field acts as Next.
    Command1->setDefault(true);

    NameControls({
        {"Dir1", Dir1},
        {"Label1", Label1},
        {"runsetup", runsetup},
        {"makecfg", makecfg},
        {"Label2", Label2},
        {"selectedmodel", selectedmodel},
        {"Label3", Label3},
        {"Text1", Text1},
        {"Command2", Command2},
        {"Command1", Command1},
    });

    // Connected before Form_Load opens the list, so that a change reported during that first
    // opening already reaches the label and the state.
    connect(Dir1, &suite::ui::FolderList::Changed, this, &Mainform::Dir1_Change);
    connect(runsetup, &QPushButton::clicked, this, &Mainform::runsetup_Click);
    connect(makecfg, &QPushButton::clicked, this, &Mainform::makecfg_Click);
    connect(Command1, &QPushButton::clicked, this, &Mainform::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &Mainform::Command2_Click);

    Form_Load();
}

// The order matters: the configuration goes into the state first, then the model selection starts
// from that state, and only then is playersdir read to open the list.
void Mainform::Form_Load() {
    SharedState& state = program_.State();
    const ConfigRead read = ReadConfig(program_.WorkingFolder());
    // A problem with the file is told but does not stop the window: the values that came back are
    // applied all the same.
    if (!read.problem.empty()) Tell(Caption, read.problem);
    ApplyConfig(read.values, state);
    StartModelSelection(state, program_.WorkingFolder().string());
    // Without its models folder the list shows the nearest folder above it; the window's text
    // asks the user to run the set-up again then.
    Dir1->Open(suite::ui::FolderList::NearestExisting(PathText(state.playersdir)));
}

// The colour is set on each change, but the text only when ChangeModelFolder gives one. Without a
// text the label keeps its former words and may still turn red or black.
void Mainform::Dir1_Change() {
    const ModelLabel label = ChangeModelFolder(FolderBytes(Dir1->Folder()), program_.State());
    // Works on a copy of the label's palette and changes one role, so that its other colours stay
    // as they were.
    QPalette colours = selectedmodel->palette();
    colours.setColor(QPalette::WindowText, label.red ? QColor(255, 0, 0) : QColor(0, 0, 0));
    selectedmodel->setPalette(colours);
    if (label.text) selectedmodel->setText(PathText(*label.text));
}

void Mainform::Command1_Click() {
    // Next makes the decisions and this method only shows them. The result can hold a message, a
    // question and the model, and go says whether the step is allowed at all.
    NextResult next = Next(FolderBytes(Dir1->Folder()), PathBytes(Text1->text()), program_.State(),
                           program_.WorkingFolder(), program_.DataFolder());
    // Told before go is looked at, so a message can be a refusal or just a remark on the way to
    // the next window.
    if (next.message) Tell(next.message->caption, next.message->text);
    if (!next.go) return;
    // Asked only when go is set. Any answer but Yes stays here with the folder and the name
    // unchanged.
    if (next.question && suite::ui::MessageBox::show(
                             this, QMessageBox::Question, PathText(next.question->caption),
                             PathText(next.question->text), QMessageBox::Yes | QMessageBox::No,
                             QMessageBox::No) != QMessageBox::Yes)
        return;
    // The model is moved into the image window, so next.model must not be used after this.
    program_.ShowAddimage(std::move(next.model));
}

// No other window of the wizard is open, so closing this one ends the program.
void Mainform::Command2_Click() {
    close();
}

// This window is closed, and Setup later opens a new one, so a skin name typed here is lost.
void Mainform::runsetup_Click() {
    program_.ShowSetup();
}

// The model file goes into the working folder, where the user can change it and where it is
// looked for first.
void Mainform::makecfg_Click() {
    const SharedState& state = program_.State();
    // The model's name in the state is used below for both the file name and the derivation, so a
    // model's folder has to be open first.
    if (!ModelSelected(FolderBytes(Dir1->Folder()), state)) {
        Tell(Caption, "Please open the folder of a model in the list first.");
        return;
    }
    const std::filesystem::path path = program_.WorkingFolder() / ModelConfigName(state.modelname);
    // Asked before any work is done; without a Yes the existing file stays as it is.
    if (std::filesystem::exists(path) &&
        suite::ui::MessageBox::show(
            this, QMessageBox::Question, PathText(Caption),
            PathText(path.string()) + QStringLiteral(" exists already. Replace it?"),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
        return;
    // The whole text is derived in memory before the file is touched. A model whose default skin
    // cannot be used therefore leaves an existing model file intact.
    platform::Result<DerivedModel> model =
        DeriveModelConfig(GameFolders(state.q3dir), state.modelname);
    if (!model) {
        Tell(Caption, model.error());
        return;
    }
    if (platform::Status written = WriteModelConfig(path, model->text); !written) {
        Tell(Caption, written.error());
        return;
    }
    // With 3 skin files and 5 images the text ends "3 skin files, 5 images."; a note, when there
    // is one, follows on a line of its own.
    suite::ui::MessageBox::show(this, QMessageBox::Information, PathText(Caption),
                                PathText("Made " + path.string() + " from the default skin in " +
                                         model->from + ": " + std::to_string(model->skinFiles) +
                                         " skin files, " + std::to_string(model->images) +
                                         " images." +
                                         (model->note.empty() ? "" : "\n" + model->note)));
}

} // namespace coatsmith::ui

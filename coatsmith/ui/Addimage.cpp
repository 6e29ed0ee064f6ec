// SPDX-License-Identifier: GPL-3.0-or-later
#include "coatsmith/ui/Addimage.h"

#include "coatsmith/core/Addimage.h"
#include "coatsmith/core/SkinFiles.h"
#include "coatsmith/ui/Program.h"
#include "platform/ui/PathText.h"

#include <QLabel>
#include <QPushButton>

namespace coatsmith::ui {

using suite::ui::PathBytes;
using suite::ui::PathText;

// Asks for the model's images one at a time, in one window that stays open between them. Each OK
// hands the selected file name to ChooseImage with the shared state; while images are still wanted
// only the label changes. After the last one the skin files are written from the lines of the
// model file this window received, and the completion window takes over.
Addimage::Addimage(Program& program, ModelFile model)
    : Window(QStringLiteral("Select image files"), 3990, 5415), program_(program),
      model_(std::move(model)) {
    Label1 = NewLabel(QStringLiteral("Select image file"), this);
    Place(Label1, 90, 60, 3735, 885);
    File1 = new suite::ui::FileList({QStringLiteral("*.tga"), QStringLiteral("*.jpg")}, this);
    Place(File1, 480, 1050, 2895, 3405);
    Command1 = new QPushButton(QStringLiteral("OK"), this);
    NameControls({{"Label1", Label1}, {"File1", File1}, {"Command1", Command1}});
    Place(Command1, 1410, 4770, 1185, 465);
    Command1->setAutoDefault(false); // Enter in the list chooses nothing
    connect(Command1, &QPushButton::clicked, this, &Addimage::Command1_Click);

    // Comes last because it fills File1 and Label1, which must exist by then.
    Form_Load();
}

void Addimage::Form_Load() {
    SharedState& state = program_.State();
    File1->SetFolder(PathText(ModelFolder(state)));
    // Opens the choice on the same state and Imagecount that each later OK passes to ChooseImage,
    // so it has to run before the first click.
    Label1->setText(PathText(OpenImageChoice(model_.entries, state, Imagecount)));
}

void Addimage::Command1_Click() {
    const QString chosen = File1->SelectedName();
    if (chosen.isEmpty()) return;
    SharedState& state = program_.State();
    const ImageChosen next = ChooseImage(PathBytes(chosen), Imagecount, state);
    if (!next.allChosen) {
        Label1->setText(PathText(next.prompt));
        return;
    }
    if (platform::Status written = WriteSkinFiles(state, model_.lines); !written) {
        // The window stays at the last image, so that OK tries again once the folder can be
        // written.
        state.imagesdone -= 1;
        Tell("coatsmith", written.error());
        return;
    }
    // Reached only once the files are written; the call closes this window.
    program_.ShowFinal();
}

} // namespace coatsmith::ui

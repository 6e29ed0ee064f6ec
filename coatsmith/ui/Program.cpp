// SPDX-License-Identifier: GPL-3.0-or-later
#include "coatsmith/ui/Program.h"

#include "coatsmith/core/Config.h"
#include "coatsmith/ui/Addimage.h"
#include "coatsmith/ui/Final.h"
#include "coatsmith/ui/Mainform.h"
#include "coatsmith/ui/Setup.h"

namespace coatsmith::ui {

// Owns the state that outlives the single windows and moves between them. Each Show method builds
// its window, whose constructor may already read or change that state, and passes it to Show,
// which swaps it for the current one.
Program::Program(std::filesystem::path workingFolder, std::filesystem::path dataFolder,
                 std::chrono::milliseconds packagePatience)
    : workingFolder_(std::move(workingFolder)), dataFolder_(std::move(dataFolder)),
      packagePatience_(packagePatience) {}

void Program::Start() {
    if (HasConfigFile(workingFolder_))
        ShowMainform();
    else
        ShowSetup();
}

// The new window shows before the old one closes, so that the program does not end in between.
template <class W> W* Program::Show(W* window) {
    // Null at the first start, and also when the old window has already been destroyed, so close
    // is never called on a dead window.
    QPointer<QWidget> old = current_;
    current_ = window;
    window->show();
    if (old) old->close();
    return window;
}

Setup* Program::ShowSetup() {
    return Show(new Setup(*this));
}

Mainform* Program::ShowMainform() {
    return Show(new Mainform(*this));
}

Addimage* Program::ShowAddimage(ModelFile model) {
    return Show(new Addimage(*this, std::move(model)));
}

Final* Program::ShowFinal() {
    return Show(new Final(*this));
}

} // namespace coatsmith::ui

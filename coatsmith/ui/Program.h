// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The wizard as a whole: its shared state, its two folders, and the flow between its four
// windows, of which one is open at a time. A window opens the next one and is then closed.

#include "coatsmith/core/Mainform.h"
#include "coatsmith/core/Package.h"
#include "coatsmith/core/State.h"

#include <QPointer>
#include <QWidget>
#include <chrono>
#include <filesystem>

namespace coatsmith::ui {

class Addimage;
class Final;
class Mainform;
class Setup;

class Program {
public:
    // `workingFolder` holds coatz.cfg and the user's model files, `dataFolder` the model files
    // shipped with the program. A package waits up to `packagePatience` for another coatsmith's
    // package in the same folder.
    Program(std::filesystem::path workingFolder, std::filesystem::path dataFolder,
            std::chrono::milliseconds packagePatience = coatsmith::PackagePatience);

    // Setup when there is no configuration yet, else the model window.
    void Start();

    Setup* ShowSetup();
    Mainform* ShowMainform();
    Addimage* ShowAddimage(ModelFile model);
    Final* ShowFinal();

    // The window open now, or none once the last one closed.
    QWidget* Current() const { return current_; }

    SharedState& State() { return state_; }
    const std::filesystem::path& WorkingFolder() const { return workingFolder_; }
    const std::filesystem::path& DataFolder() const { return dataFolder_; }
    std::chrono::milliseconds PackagePatience() const { return packagePatience_; }

private:
    template <class W> W* Show(W* window);

    SharedState state_;
    std::filesystem::path workingFolder_;
    std::filesystem::path dataFolder_;
    std::chrono::milliseconds packagePatience_;
    QPointer<QWidget> current_;
};

} // namespace coatsmith::ui

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The image window: one image file of the model's folder for each image the model needs; after
// the last one the skin files are written and the completion window opens.

#include "coatsmith/core/Mainform.h"
#include "coatsmith/ui/Window.h"
#include "platform/ui/FolderLists.h"

class QLabel;
class QPushButton;

namespace coatsmith::ui {

class Program;

class Addimage : public Window {
    Q_OBJECT
public:
    Addimage(Program& program, ModelFile model);

    QLabel* Label1;
    suite::ui::FileList* File1;
    QPushButton* Command1;

    // The number of images the model needs, when two or more.
    int Imagecount = 0;

    void Command1_Click();

private:
    void Form_Load();

    Program& program_;
    ModelFile model_;
};

} // namespace coatsmith::ui

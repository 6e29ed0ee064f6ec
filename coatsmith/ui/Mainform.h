// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The model window: the user opens a model's folder below models/players and types the skin's
// name. The model file that tells what the model needs can also be made here from the model's
// own default skin.

#include "coatsmith/ui/Window.h"
#include "platform/ui/FolderLists.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace coatsmith::ui {

class Program;

class Mainform : public Window {
    Q_OBJECT
public:
    explicit Mainform(Program& program);

    suite::ui::FolderList* Dir1;
    QLabel* Label1;
    QPushButton* runsetup;
    QPushButton* makecfg;
    QLabel* Label2;
    QLabel* selectedmodel;
    QLabel* Label3;
    QLineEdit* Text1;
    QPushButton* Command2;
    QPushButton* Command1;

    void Command1_Click();
    void Command2_Click();
    void runsetup_Click();
    void makecfg_Click();

private:
    void Form_Load();
    void Dir1_Change();

    Program& program_;
};

} // namespace coatsmith::ui

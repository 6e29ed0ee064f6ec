// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The set-up window: the game's baseq3 folder, the package tool's folder and the author's name,
// e-mail and web addresses, kept in coatz.cfg.

#include "coatsmith/ui/Window.h"
#include "platform/ui/FolderLists.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace coatsmith::ui {

class Program;

class Setup : public Window {
    Q_OBJECT
public:
    explicit Setup(Program& program);

    QLabel* Label1;
    QGroupBox* Frame1;
    suite::ui::DriveList* Drive1;
    suite::ui::FolderList* Dir1;
    QGroupBox* Frame2;
    suite::ui::DriveList* Drive2;
    suite::ui::FolderList* Dir2;
    QLabel* Label2;
    QLineEdit* Text1;
    QLabel* Label4;
    QLineEdit* Text2;
    QLabel* Label3;
    QLineEdit* Text3;
    QPushButton* Command2;
    QPushButton* Command1;

    // 1 until the configuration has been read into the controls; then Cancel goes back to the
    // model window instead of ending the program.
    int nofile = 1;

    void Command1_Click();
    void Command2_Click();

protected:
    void Escape() override { Command2_Click(); }

private:
    void Form_Load();
    void DriveChange(suite::ui::DriveList* drive, suite::ui::FolderList* dir);

    Program& program_;
};

} // namespace coatsmith::ui

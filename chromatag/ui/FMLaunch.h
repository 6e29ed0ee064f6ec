// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The game launcher: the game's program, a map, a configuration file to execute, more
// parameters and cheats on or off; it starts the game and stays open. Opened by F9.

#include "chromatag/ui/Pickers.h"
#include "chromatag/ui/Program.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace chromatag::ui {

class TLaunchForm : public QDialog {
    Q_OBJECT
public:
    // Filled from `program`'s settings; they take the window's values back when it closes.
    explicit TLaunchForm(Program& program, QWidget* parent = nullptr);

    QLabel* Label1;
    QLineEdit* Edit1;
    QToolButton* SpeedButton1;
    QLabel* Label2;
    QComboBox* ComboBox1;
    QToolButton* SpeedButton2;
    QLabel* Label5;
    QComboBox* ComboBox2;
    QToolButton* SpeedButton3;
    QLabel* Label3;
    QLineEdit* Edit2;
    QCheckBox* CheckBox1;
    QPushButton* Button1;
    QPushButton* Button2;

    void FormCreate();
    void FormDestroy();
    void LaunchQuake3();

    void done(int result) override;

private:
    Program& program_;
    Pickers pickers_;
};

} // namespace chromatag::ui

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The upgrade window: the user locates the Tagcraft Suite executable, reads the disclaimer and
// presses "Upgrade!"; the executable is then replaced by tcs.dat from the program's data folder, TCS
// may be started, and the program ends.

#include "tcspatch/ui/StartProgram.h"

#include <QWidget>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace tcspatch::ui {

class Form1 : public QWidget {
    Q_OBJECT
public:
    // `dataFolder` holds tcs.dat; `start` starts the upgraded program.
    Form1(QString dataFolder, StartProgram start, QWidget* parent = nullptr);

    QLabel* Label1;
    QGroupBox* Frame1;
    QLabel* Label2;
    QLineEdit* Text1;
    QPushButton* Command1;
    QLabel* Label4;
    QLineEdit* Text3;
    QGroupBox* Frame2;
    QPlainTextEdit* Text2;
    QPushButton* Command2;
    QPushButton* Command3;
    QPushButton* Command4;
    QLabel* Label3;

    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Command4_Click();

private:
    void Text1_Change();
    void EndProgram();

    QString dataFolder_;
    StartProgram start_;
};

} // namespace tcspatch::ui

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The setup dialog: start-up switches, the game and its parameters, the launcher's lists, sounds,
// the main window's font and picture, and the name's colours. It works on a copy of the
// settings: OK puts the copy back and writes it, Cancel changes nothing anywhere.

#include "chromatag/ui/Pickers.h"
#include "chromatag/ui/Program.h"
#include "platform/ui/Dialogs.h"

#include <QDialog>
#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolButton;

namespace chromatag::ui {

class TSetupForm : public QDialog {
    Q_OBJECT
public:
    enum Page { GeneralPage, Quake3Page, AnimatedNamePage, SoundsPage, StylePage };

    TSetupForm(Program& program, int page = GeneralPage, QWidget* parent = nullptr);

    QLabel* Image1; // the header's colour ramp
    QLabel* Image2;
    QLabel* Label24;
    QTabWidget* PageControl1;
    QCheckBox* CheckBox1;
    QCheckBox* CheckBox2;
    QCheckBox* CheckBox3;
    QLineEdit* Edit1;
    QToolButton* SpeedButton5;
    QLineEdit* Edit2;
    QComboBox* ComboBox1;
    QToolButton* SpeedButton2;
    QComboBox* ComboBox2;
    QToolButton* SpeedButton8;
    QCheckBox* CheckBox4; // colour codes with the escape byte
    QComboBox* ComboBoxEx1;
    QLineEdit* Edit5;
    std::array<QLineEdit*, 3> SoundEdits;     // Edit6, Edit7, Edit8
    std::array<QToolButton*, 3> SoundSelects; // SpeedButton3, 4, 6
    std::array<QToolButton*, 3> SoundPlays;   // SpeedButton12, 13, 14
    QLabel* Panel4;
    QToolButton* SpeedButton11;
    QLineEdit* Edit13;
    QToolButton* SpeedButton7;
    QLineEdit* Edit3;
    QToolButton* SpeedButton9;
    QLineEdit* Edit4;
    QToolButton* SpeedButton10;
    QPushButton* Button1;
    QPushButton* Button2;

    void FormCreate();
    void LoadSetup();
    void StoreSetup();
    void SpeedButton7Click();
    void SpeedButton9Click();
    void SpeedButton10Click();
    void SpeedButton11Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* GeneralSheet();
    QWidget* Quake3Sheet();
    QWidget* AnimatedNameSheet();
    QWidget* SoundsSheet();
    QWidget* StyleSheet();
    void ShowSamples();
    void ShowFont(const QFont& font);
    std::optional<QColor> ChooseColour();

    Program& program_;
    Settings edited_;
    Pickers pickers_;
    // What the samples, the font panel and the font dialog hold, as settings values.
    ColorValue background_ = 0;
    ColorValue text_ = 0;
    std::string fontName_;
    int fontSize_ = 0;
    ColorValue fontColour_ = 0;
    QColor lastColour_ = Qt::black;
};

} // namespace chromatag::ui

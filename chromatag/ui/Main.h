// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// chromatag's main window: the palette, the name editor and its FunCode, the commands that save,
// open and launch, the alternating title, the tiled background, and the life of the program in
// the notification area.

#include "chromatag/core/Main.h"
#include "chromatag/core/NameCommands.h"
#include "chromatag/ui/Program.h"

#include <QPixmap>
#include <QStringList>
#include <QWidget>
#include <array>
#include <cstdint>
#include <string>

class QAction;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QTimer;

namespace suite::ui {
class TTrayIcon;
}

namespace chromatag::ui {

class FunNameEdit;
class GamePreview;

class TMainForm : public QWidget {
    Q_OBJECT
public:
    // Creates the window in the order of the program's start (tray icon, position, backup, last
    // name, start sound, colours and fonts); `program` outlives it.
    explicit TMainForm(Program& program, QWidget* parent = nullptr);
    ~TMainForm() override;

    QLabel* Label1;
    std::array<QFrame*, 8> ColorPanels; // BlackColor ... WhiteColor, in the palette's order
    FunNameEdit* FunName;
    QLineEdit* Edit1;
    QCheckBox* CheckBox1;
    QLabel* Label2;
    QLabel* Label3;
    QListWidget* ListBox1;
    QPushButton* Button1;
    QPushButton* Button2;
    QPushButton* Button3;
    QPushButton* Button4;
    QPushButton* Button5;
    GamePreview* GameName; // the name as the game will show it
    QLabel* NameCheck;     // its length and what the game changes
    QLabel* GameConfig;    // the configuration the game reads the name from
    QTimer* Timer1;
    QMenu* PopupMenu2;
    QAction* LaunchQuake3;
    suite::ui::TTrayIcon* TrayIcon;
    QMenu* PopupMenu1; // the tray icon's
    QPixmap Image1;
    bool HasBackground = false;

    // The FunCode as Save writes it (the box shows escape bytes as carets).
    const std::string& FunCode() const { return funCode_; }

    void ChangeTitle();
    void SetFonts();
    void LoadBackground();
    void ApplyColours();
    void HighlightControl(QWidget* control, bool entered);
    void ColorClick(size_t palette);
    void Edit1Click();
    void ConvertName();
    void ReverseName();
    void RandomColors();
    void CheckBox1Click();
    void SaveClick();
    void OpenClick();
    void ShowSetupForm(int page = 0);
    void ShowLaunchForm();
    void ShowAboutForm();
    void VisitWebpage();
    void EmailMe();
    // Shows the window, or with -min leaves only the tray icon.
    void Start(StartSwitch start);
    void AppShowForm();
    // Hides the window in the tray; where there is no notification area, nothing could bring it
    // back, so it is minimised as usual.
    void AppMinimize();
    void TrayMessage(std::uint32_t mouseMessage);
    void ExitProgram();
    // The program's end, in its order: settings, tray icon, position, last name. Runs once.
    void FormDestroy();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildControls();
    void BuildMenus();
    void BuildTray();
    void ApplyPosition();
    void StartupBackup();
    void RestoreName();
    void ShowNameCheck();
    void ShowGameConfig();
    QStringList GameConfigFiles() const; // the game reads the name from them
    void ShowTitle(bool link);
    void ShowError(const std::string& message);
    QFont SettingsFont() const;

    Program& program_;
    std::string funCode_;
    ColorRandom random_;
    QSize designedSize_; // the form's, and the lines under it as their font needs
    bool titleIsLink_ = false;
    bool destroyed_ = false;
};

} // namespace chromatag::ui

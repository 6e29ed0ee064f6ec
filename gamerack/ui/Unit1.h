// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// gamerack's main window: fourteen rows, each a mod's name, the command line that plays it, a
// Browse link that fills the row through the add-mod dialog and a Play link that runs the
// command; Setup asks for the game's program again, About and Quit. The table comes from the
// key store while the window is made and goes back to it when the window goes; in between the
// controls hold it. An icon in the notification area brings the window back after Play on the
// first row has hidden it.

#include "gamerack/core/ModStore.h"

#include <QString>
#include <QWidget>
#include <array>
#include <optional>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;

namespace suite::ui {
class TTrayIcon;
}

namespace gamerack::ui {

class LinkLabel;
class Taddmod;
class Tabout_window;

class Tmain : public QWidget {
    Q_OBJECT
public:
    explicit Tmain(QWidget* parent = nullptr);
    ~Tmain() override;

    // One row of the table: modname<N>, moddir<N>, browse<N> and play<N>.
    struct Row {
        QLabel* modname;
        QLineEdit* moddir;
        LinkLabel* browse;
        LinkLabel* play;
    };
    std::array<Row, SlotCount> rows;

    QLabel* Label1;
    QLabel* Label3;
    QLabel* Label4;
    QLabel* Label33;
    QLabel* Label5;
    LinkLabel* setup_label;
    LinkLabel* about_label;
    LinkLabel* quit_label;

    suite::ui::TTrayIcon* TrayIcon;
    QMenu* PopupMenu;
    QAction* Open1;
    QAction* N1;
    QAction* About1;
    QAction* Setup1;
    QAction* Quit1;

    Taddmod* addmod;
    Tabout_window* about_window;

    // browse<N>Click and play<N>Click: one handler each, N bound when the row is made.
    void browseClick(int n);
    void playClick(int n);
    void setupClick();
    void aboutClick();
    void quitClick();
    bool locateGame();
    void programShow();
    void programHide();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void programCreate();
    void Load();
    void programDestroy();
    // The store, opened when first needed; nothing (after telling why) when it cannot be.
    const TModStore* Store();
    // Tells a failure of the store; where its file is damaged, by offering to set that file
    // aside and go on with an empty one. True when that was done, and the step may be tried
    // again.
    bool StoreFailed(const std::string& error);
    void ShowError(const std::string& text);
    QWidget* BoxParent();
    ModTable Table() const;
    TableState State() const;
    void ShowTable(const ModTable& table);

    std::optional<TModStore> store_;
    // The table as the start-up load read it, and all the window held right after the load:
    // the save at exit writes what changed since.
    ModTable read_;
    TableState loaded_;
    bool loading_ = false;
    // The locate dialog's file name, kept for its next use within the run.
    QString setupFileName_;
    bool closing_ = false;
};

} // namespace gamerack::ui

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// fragtally's main window: the configured player's lifetime and current-game figures, every
// player's figures and the killer-victim square of the game on display, a bar to browse the
// stored games, and the File menu that reads the log, opens the setup dialog or ends.

#include "fragtally/core/GameStore.h"
#include "fragtally/core/Setup.h"

#include <QMainWindow>
#include <QString>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

class QAction;
class QLabel;
class QMenu;
class QTabWidget;
class QToolButton;

namespace fragtally {

class Panel;
class StringGrid;
class TitlePanel;
class TrendChart;
class TSetupForm;

class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    // `dataFolder` holds games.dat, totals.dat and fragtally.ini: the working folder at start.
    // A command that writes the data folder waits up to `lockPatience` for another copy of the
    // program that holds it. `byPlainName`: names equal once their colour codes are dropped are
    // one player's (NameRule.h), as are the names of a line of the data folder's aliases file.
    explicit TForm1(std::filesystem::path dataFolder, QWidget* parent = nullptr,
                    std::chrono::milliseconds lockPatience = LockPatience,
                    bool byPlainName = false);
    ~TForm1() override;

    QTabWidget* PageControl1;
    QWidget* TabSheet1;
    TitlePanel* TitleBar;
    Panel* Panel6;
    StringGrid* KillGrid;
    StringGrid* SuicideGrid;
    Panel* Panel4;
    StringGrid* GameKillGrid;
    StringGrid* GameSuicideGrid;
    QWidget* TabSheet2;
    Panel* Panel1;
    StringGrid* GameGrid;
    Panel* Panel9;
    StringGrid* VictimGrid;
    QWidget* TabSheet3;
    Panel* TrendTitle;
    TrendChart* Trends;
    QWidget* Panel3;
    QWidget* Panel2;
    QLabel* Label1;
    QToolButton* Up;
    QToolButton* Down;
    Panel* CurrentRecord;
    Panel* Panel5;
    Panel* TotalRecords;
    QMenu* FileMenu;
    QAction* RunParse;
    QAction* ExportSite;
    QAction* DoOptions;
    QAction* CloseProg;
    TSetupForm* SetupForm;

    // The window's copy of the settings.
    const SetupRecord& Setup() const { return setup_; }

    // A log larger than this shows a progress dialog while it is read.
    static constexpr std::uint64_t ProgressThreshold = 4u << 20;
    // A site of more pages than this shows a progress dialog while it is written.
    static constexpr std::uint64_t SiteProgressThreshold = 500;

    void FormCreate();
    void FormActivate();
    void FormResize();
    void RunParseClick();
    void ExportSiteClick();
    void DoOptionsClick();
    void CloseProgClick();
    void UpClick();
    void DownClick();
    void ShowGame();
    void ShowTotals();
    Totals ReadPlayerRow() const;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    void ShowTitle();
    void RebuildTotals();
    void ShowTrends();
    void TrendsClick(std::int32_t game);
    void SetCounts(std::int32_t games);
    void BeginCommand();
    void ReadNameRule();
    void ShowBusy(const std::string& message);
    bool Held(const FolderHold& hold);
    void ShowFailure(const std::string& message);
    void ShowDamage();
    bool OfferRepair();
    void OpenSite(const std::filesystem::path& site);

    std::filesystem::path dataFolder_;
    bool byPlainName_;
    GameStore store_;
    SettingsFile settings_;
    SetupRecord setup_;
    bool activated_ = false;
    bool busy_ = false;
    bool trendsStale_ = true; // the chart is drawn anew when its page is next shown
    std::optional<std::string> damageShown_;
    QString siteFolder_; // where the last site was written, for the next Export Site
    std::vector<std::string> failuresShown_;
};

} // namespace fragtally

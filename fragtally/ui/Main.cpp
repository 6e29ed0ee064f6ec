// SPDX-License-Identifier: GPL-3.0-or-later
#include "fragtally/ui/Main.h"

#include "fragtally/core/Parse.h"
#include "fragtally/core/ParseLogCommand.h"
#include "fragtally/core/Repair.h"
#include "fragtally/core/Site.h"
#include "fragtally/ui/Panel.h"
#include "fragtally/ui/Percent.h"
#include "fragtally/ui/Setup.h"
#include "fragtally/ui/StringGrid.h"
#include "fragtally/ui/TrendChart.h"
#include "platform/ui/Cp1252.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/LegacyLayout.h"
#include "platform/ui/PathText.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QProgressDialog>
#include <QScreen>
#include <QStringList>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <memory>

namespace fragtally {

namespace {

using suite::ui::PathText;

// Runs the main window over the stored games: it lays out the grids, reads a game or the lifetime
// figures from store_, and turns menu and button clicks into commands. The number of the game on
// show lives only in the text of CurrentRecord, so a command sets that text and then calls
// ShowGame, which fills the game page and ends in ShowTotals. ShowTotals reads the configured
// player's figures back out of GameGrid, so the grid must be filled first. busy_ keeps commands
// from starting inside a long one, and trendsStale_ puts off redrawing the chart until its page is
// visible.
constexpr std::array<int, KillCount> KillWidths{60, 85, 60, 65, 60, 70, 60, 60, 45, 65, 60};
// GameGrid's suicide columns, in the window's column order (SuicideColumns).
constexpr std::array<int, SuicideCount> GameSuicideWidths{45, 45, 45, 60, 60, 60, 45, 60};

constexpr int SuicideWidth = 85;
constexpr int NameWidth = 110;
constexpr int FirstKillColumn = 1;                              // in GameGrid
// The name takes column 0, kills start at 1 and suicides follow directly: with 11 kill columns
// they would start at 12. ShowGame writes by these offsets and ReadPlayerRow reads by them, so
// both move together when a column is added.
constexpr int FirstSuicideColumn = FirstKillColumn + KillCount; // in GameGrid
const QString Caption = QStringLiteral("fragtally");
const QString TitleLead = QStringLiteral("Quake3Arena Stats for ");

QString Title(std::string_view title) {
    return QString::fromLatin1(title.data(), static_cast<qsizetype>(title.size()));
}

// The two shapes mirror each other across the 12-pixel square, x becoming 12 - x: the left tip at
// 1 becomes the right tip at 11, and the base at 10 becomes the base at 2.
QIcon Triangle(bool pointsLeft) {
    QPixmap picture(12, 12);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(Qt::darkBlue));
    const QPolygonF shape =
        pointsLeft ? QPolygonF({{1, 6}, {10, 1}, {10, 11}}) : QPolygonF({{11, 6}, {2, 1}, {2, 11}});
    painter.drawPolygon(shape);
    return QIcon(picture);
}

// Row 0 keeps the headings from FormCreate; row 1 takes the counts and row 2 their shares. The
// total is taken once, before the loop, so the shares in a row are measured against the same sum.
void FillKills(StringGrid& grid, const KillCounters& kills) {
    const std::int64_t total = KillTotal(kills);
    for (int c = 0; c < KillCount; ++c) {
        grid.SetCells(c, 1, QString::number(kills[c]));
        grid.SetCells(c, 2, PercentText(kills[c], total));
    }
}

// c is the window's column and SuicideColumns[c] the counter shown there. ReadPlayerRow uses the
// same table to put cells back into counters, so the two have to keep to one order.
void FillSuicides(StringGrid& grid, const SuicideCounters& suicides) {
    for (int c = 0; c < SuicideCount; ++c)
        grid.SetCells(c, 1, QString::number(suicides[SuicideColumns[c]]));
}

// A modal progress dialog for a long command, made once the command knows it is long; moving its
// value lets the window repaint.
class Progress {
public:
    Progress(QWidget* parent, QString text, std::uint64_t threshold)
        : parent_(parent), text_(std::move(text)), threshold_(threshold) {}
    // Safe to call as often as the work likes: until a dialog exists, a total at or below the
    // threshold returns early, and once it exists the later reports only move its value.
    void Report(std::uint64_t done, std::uint64_t total) {
        // A report of the end needs no dialog.
        if (!dialog_ && (total <= threshold_ || done >= total)) return;
        if (!dialog_) {
            // The null button text leaves the dialog without a cancel button, as the commands
            // reporting here have no way to be stopped halfway. The range is 0 to 1000, in
            // thousandths, whatever the size of the work.
            dialog_ = std::make_unique<QProgressDialog>(text_, QString(), 0, 1000, parent_);
            dialog_->setWindowTitle(Caption);
            dialog_->setWindowModality(Qt::WindowModal);
            dialog_->setMinimumDuration(0);
            // Without these two settings QProgressDialog would reset and hide itself on reaching
            // 1000. It stays up until this object is destroyed, which covers work still going on
            // after the last report.
            dialog_->setAutoClose(false);
            dialog_->setAutoReset(false);
            dialog_->show();
        }
        // Done 3 of 8 gives 3000 / 8 = 375 thousandths. The max keeps a total of 0 from dividing
        // by zero once the dialog is up.
        const int share = static_cast<int>(done * 1000 / std::max<std::uint64_t>(total, 1));
        // Setting the value of a modal progress dialog also processes pending events, so it is
        // done only when the share has moved. Those events can reach this window's slots, which is
        // why the commands test busy_.
        if (share != dialog_->value()) dialog_->setValue(share);
    }

private:
    QWidget* parent_;
    QString text_;
    std::uint64_t threshold_;
    // Empty until Report decides that the work is long. The dialog also has parent_ as its Qt
    // parent, but it is deleted here first, at the end of the command.
    std::unique_ptr<QProgressDialog> dialog_;
};

// The cursor shows busy for as long as a command works.
struct BusyCursor {
    // Qt keeps override cursors on a stack, so one set needs exactly one restore. Tying the pair
    // to a scope restores the cursor on early returns too.
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    // A copy would restore the cursor a second time, taking away an override that belongs to
    // someone else.
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

} // namespace

// The order of the body matters: BuildControls creates the controls, then SetupForm is made, and
// FormCreate writes headings into grids that must already exist. No game is read here; that waits
// for FormActivate, when the window is on screen and can carry message boxes.
TForm1::TForm1(std::filesystem::path dataFolder, QWidget* parent,
               std::chrono::milliseconds lockPatience, bool byPlainName)
    : QMainWindow(parent), dataFolder_(dataFolder), byPlainName_(byPlainName),
      store_(dataFolder, lockPatience), settings_(dataFolder) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(Caption);
    setFont(suite::ui::LegacyFont(8, true));
    resize(726, 543);
    // Needs the size set just before. On a free area of 1920 by 1080 at the origin, the centres
    // are (959, 539) and (362, 271), so the window goes to (597, 268). Without a known screen the
    // position is left to the platform.
    if (QScreen* display = screen()) move(display->availableGeometry().center() - rect().center());
    BuildControls();
    // The path is moved only here, after dataFolder_, store_ and settings_ have been given it in
    // the initialiser list. The window is the dialog's Qt parent and deletes it.
    SetupForm = new TSetupForm(std::move(dataFolder), this);
    FormCreate();
}

TForm1::~TForm1() = default;

// The controls are plain pointers owned through Qt's parent tree, so nothing here is deleted by
// hand. The pages start without a parent and get one from addTab.
void TForm1::BuildControls() {
    FileMenu = menuBar()->addMenu(QStringLiteral("&File"));
    FileMenu->setObjectName(QStringLiteral("FileMenu"));
    RunParse = FileMenu->addAction(QStringLiteral("&Parse Log"), this, &TForm1::RunParseClick);
    RunParse->setObjectName(QStringLiteral("RunParse"));
    ExportSite =
        FileMenu->addAction(QStringLiteral("Export &Site..."), this, &TForm1::ExportSiteClick);
    ExportSite->setObjectName(QStringLiteral("ExportSite"));
    DoOptions = FileMenu->addAction(QStringLiteral("&Options"), this, &TForm1::DoOptionsClick);
    DoOptions->setObjectName(QStringLiteral("DoOptions"));
    CloseProg = FileMenu->addAction(QStringLiteral("E&xit"), this, &TForm1::CloseProgClick);
    CloseProg->setObjectName(QStringLiteral("CloseProg"));

    auto* client = new QWidget(this);
    auto* clientLayout = new QVBoxLayout(client);
    clientLayout->setContentsMargins(0, 0, 0, 0);
    clientLayout->setSpacing(0);
    setCentralWidget(client);

    const QColor maroon(0x80, 0x00, 0x00), navy(0x00, 0x00, 0x80), green(0x00, 0x80, 0x00);
    PageControl1 = new QTabWidget(client);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setDocumentMode(false);
    clientLayout->addWidget(PageControl1, 1);

    TabSheet1 = new QWidget;
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    PageControl1->addTab(TabSheet1, QStringLiteral("Individual Stats"));
    auto* individual = new QVBoxLayout(TabSheet1);
    individual->setContentsMargins(0, 0, 0, 0);
    individual->setSpacing(0);
    TitleBar = new TitlePanel(TabSheet1);
    TitleBar->setObjectName(QStringLiteral("TitleBar"));
    TitleBar->setFixedHeight(17);
    Panel6 = new Panel(QStringLiteral("Lifetime"), maroon, Panel::Bevel::Raised, TabSheet1);
    Panel6->setObjectName(QStringLiteral("Panel6"));
    Panel6->setFixedHeight(17);
    // Three rows: heading, count and percentage. The suicide grids below have two, as no
    // percentage is shown for them; FillKills and FillSuicides rely on these row numbers.
    KillGrid = new StringGrid(KillCount, 3, false, StringGrid::NoNames, TabSheet1);
    KillGrid->setObjectName(QStringLiteral("KillGrid"));
    KillGrid->setFixedHeight(88);
    SuicideGrid = new StringGrid(SuicideCount, 2, false, StringGrid::NoNames, TabSheet1);
    SuicideGrid->setObjectName(QStringLiteral("SuicideGrid"));
    SuicideGrid->SetDefaultColWidth(SuicideWidth);
    SuicideGrid->setFixedHeight(64);
    Panel4 = new Panel(QStringLiteral("Current Game"), maroon, Panel::Bevel::Raised, TabSheet1);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    Panel4->setFixedHeight(17);
    GameKillGrid = new StringGrid(KillCount, 3, false, StringGrid::NoNames, TabSheet1);
    GameKillGrid->setObjectName(QStringLiteral("GameKillGrid"));
    GameKillGrid->setFixedHeight(88);
    GameSuicideGrid = new StringGrid(SuicideCount, 2, false, StringGrid::NoNames, TabSheet1);
    GameSuicideGrid->setObjectName(QStringLiteral("GameSuicideGrid"));
    GameSuicideGrid->SetDefaultColWidth(SuicideWidth);
    GameSuicideGrid->setFixedHeight(64);
    for (QWidget* control : std::initializer_list<QWidget*>{TitleBar, Panel6, KillGrid, SuicideGrid,
                                                            Panel4, GameKillGrid, GameSuicideGrid})
        individual->addWidget(control);
    individual->addStretch(1);

    // The game page is laid out by the layout rule (FormResize), not by a layout: its two grids
    // share the page's height between them.
    TabSheet2 = new QWidget;
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    PageControl1->addTab(TabSheet2, QStringLiteral("Game Stats"));
    Panel1 = new Panel(QStringLiteral("Kills - Captures - Suicides"), green, Panel::Bevel::Raised,
                       TabSheet2);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    // Starts with the title row and one blank row, the same state ShowGame returns to when there
    // is no game to show.
    GameGrid = new StringGrid(FirstSuicideColumn + SuicideCount, 2, true,
                              StringGrid::NamesInTitleColumn, TabSheet2);
    GameGrid->setObjectName(QStringLiteral("GameGrid"));
    GameGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Panel9 =
        new Panel(QStringLiteral("Killers \\ Victims"), maroon, Panel::Bevel::Raised, TabSheet2);
    Panel9->setObjectName(QStringLiteral("Panel9"));
    VictimGrid = new StringGrid(
        2, 2, true, StringGrid::NamesInTitleRow | StringGrid::NamesInTitleColumn, TabSheet2);
    VictimGrid->setObjectName(QStringLiteral("VictimGrid"));
    VictimGrid->SetDefaultColWidth(NameWidth);
    VictimGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    for (StringGrid* grid :
         {KillGrid, SuicideGrid, GameKillGrid, GameSuicideGrid, GameGrid, VictimGrid})
        grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // Installed only now because a resize leads to FormResize, which places Panel1, GameGrid,
    // Panel9 and VictimGrid and so needs all four to exist.
    TabSheet1->installEventFilter(this);
    TabSheet2->installEventFilter(this);

    // After the two pages of statistics, how the configured player does over time.
    TabSheet3 = new QWidget;
    TabSheet3->setObjectName(QStringLiteral("TabSheet3"));
    PageControl1->addTab(TabSheet3, QStringLiteral("Trends"));
    auto* trends = new QVBoxLayout(TabSheet3);
    trends->setContentsMargins(0, 0, 0, 0);
    trends->setSpacing(0);
    TrendTitle = new Panel(QStringLiteral("Kills and Deaths per Game"), maroon,
                           Panel::Bevel::Raised, TabSheet3);
    TrendTitle->setObjectName(QStringLiteral("TrendTitle"));
    TrendTitle->setFixedHeight(17);
    Trends = new TrendChart(TabSheet3);
    Trends->setObjectName(QStringLiteral("Trends"));
    Trends->setToolTip(QStringLiteral("Click a point to show its game"));
    trends->addWidget(TrendTitle);
    trends->addWidget(Trends, 1);
    connect(Trends, &TrendChart::GameClicked, this, &TForm1::TrendsClick);
    // Redraws on turning to the page only if a command has marked the chart stale; otherwise the
    // points already there are kept and the store is not read again.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int page) {
        if (PageControl1->widget(page) == TabSheet3 && trendsStale_) ShowTrends();
    });

    Panel3 = new QWidget(client);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    Panel3->setFixedHeight(8);
    clientLayout->addWidget(Panel3);

    Panel2 = new QWidget(client);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFixedHeight(25);
    clientLayout->addWidget(Panel2);
    auto* bar = new QHBoxLayout(Panel2);
    bar->setContentsMargins(0, 0, 0, 0);
    bar->setSpacing(0);
    Label1 = new QLabel(QStringLiteral("Browse Database"), Panel2);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFixedWidth(100);
    Label1->setIndent(4);
    QPalette black = Label1->palette();
    black.setColor(QPalette::WindowText, Qt::black);
    Label1->setPalette(black);
    Up = new QToolButton(Panel2);
    Up->setObjectName(QStringLiteral("Up"));
    Up->setToolTip(QStringLiteral("Previous game"));
    Up->setIcon(Triangle(true));
    Down = new QToolButton(Panel2);
    Down->setObjectName(QStringLiteral("Down"));
    Down->setToolTip(QStringLiteral("Next game"));
    Down->setIcon(Triangle(false));
    for (QToolButton* button : {Up, Down}) {
        button->setFixedSize(33, 25);
        button->setIconSize(QSize(12, 12));
    }
    connect(Up, &QToolButton::clicked, this, &TForm1::UpClick);
    connect(Down, &QToolButton::clicked, this, &TForm1::DownClick);
    CurrentRecord = new Panel(QStringLiteral("0"), Qt::black, Panel::Bevel::Lowered, Panel2);
    CurrentRecord->setObjectName(QStringLiteral("CurrentRecord"));
    CurrentRecord->setFixedWidth(49);
    Panel5 = new Panel(QStringLiteral("/"), Qt::black, Panel::Bevel::None, Panel2);
    Panel5->setObjectName(QStringLiteral("Panel5"));
    Panel5->setFixedWidth(25);
    TotalRecords = new Panel(QStringLiteral("0"), Qt::black, Panel::Bevel::Lowered, Panel2);
    TotalRecords->setObjectName(QStringLiteral("TotalRecords"));
    TotalRecords->setFixedWidth(49);
    for (Panel* number : {CurrentRecord, Panel5, TotalRecords})
        number->SetGround(Qt::white);
    bar->addWidget(Label1);
    bar->addWidget(Up);
    bar->addWidget(Down);
    bar->addWidget(CurrentRecord);
    bar->addWidget(Panel5);
    bar->addWidget(TotalRecords);
    bar->addStretch(1);
}

// Writes what stays the same from game to game: column widths and the headings in row 0. ShowGame
// clears GameGrid from row 1 on, so these headings are set just this once. VictimGrid gets none,
// since its headings are the players of the game on show.
void TForm1::FormCreate() {
    for (StringGrid* grid : {KillGrid, GameKillGrid})
        for (int c = 0; c < KillCount; ++c) {
            // std::array fills widths that are not listed with 0, so a new kind of kill needs its
            // own entry in KillWidths or its column has no width.
            grid->SetColWidth(c, KillWidths[c]);
            grid->SetCells(c, 0, Title(KillTitles[c]));
        }
    for (StringGrid* grid : {SuicideGrid, GameSuicideGrid})
        for (int c = 0; c < SuicideCount; ++c) {
            grid->SetColWidth(c, SuicideWidth);
            grid->SetCells(c, 0, Title(SuicideTitles[SuicideColumns[c]]));
        }
    GameGrid->SetColWidth(0, NameWidth);
    for (int c = 0; c < KillCount; ++c) {
        GameGrid->SetColWidth(FirstKillColumn + c, KillWidths[c]);
        GameGrid->SetCells(FirstKillColumn + c, 0, Title(KillTitles[c]));
    }
    for (int c = 0; c < SuicideCount; ++c) {
        GameGrid->SetColWidth(FirstSuicideColumn + c, GameSuicideWidths[c]);
        GameGrid->SetCells(FirstSuicideColumn + c, 0, Title(SuicideTitles[SuicideColumns[c]]));
    }
}

bool TForm1::event(QEvent* event) {
    // The activation routine runs once: when the window is first shown and becomes active. Not
    // every platform activates a window, so the first showing leads to it as well.
    const bool first = event->type() == QEvent::WindowActivate ||
                       (event->type() == QEvent::Show && !event->spontaneous());
    // The zero timer lets the show or activation event finish before FormActivate, which may open
    // modal dialogs. Both events can come before the timer fires and queue two calls, so the flag
    // is tested again when the call runs.
    if (first && !activated_)
        QTimer::singleShot(0, this, [this] {
            if (!activated_) FormActivate();
        });
    // Passed on in either case, as QMainWindow still has its own work to do for these events.
    return QMainWindow::event(event);
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    // The event is only observed: the base class's answer is returned, so the page still handles
    // its own resize.
    if ((watched == TabSheet1 || watched == TabSheet2) && event->type() == QEvent::Resize)
        FormResize();
    return QMainWindow::eventFilter(watched, event);
}

// The 34 pixels are the two caption strips of 17. A height of 434 leaves 200 for each grid:
// captions at 0 and 217, grids at 17 and 234, ending at 434. The max keeps a very low page from
// giving negative heights.
void TForm1::FormResize() {
    // The page control takes the client height less the browse bar and the strip above it
    // (the layout keeps that); the game page shares its height between its two grids.
    const int gridHeight = std::max(0, (TabSheet1->height() - 34) / 2);
    const int width = TabSheet2->width();
    Panel1->setGeometry(0, 0, width, 17);
    GameGrid->setGeometry(0, 17, width, gridHeight);
    Panel9->setGeometry(0, 17 + gridHeight, width, 17);
    VictimGrid->setGeometry(0, 34 + gridHeight, width, gridHeight);
}

void TForm1::FormActivate() {
    // Set before anything else, because the message boxes and the options dialog below run their
    // own event loops, in which a second queued call could otherwise start this routine again.
    activated_ = true;
    BeginCommand();
    FormResize();
    platform::Result<std::int32_t> games = store_.CountGames();
    if (!games) ShowFailure(games.error());
    ShowDamage();
    // A failed count is shown as 0 games, which also makes the browse buttons do nothing. The
    // counts come before ShowGame, as it takes its game number from CurrentRecord.
    SetCounts(games ? *games : 0);
    const std::string defaultFolder = SetupForm->OpenLogDirectory();
    platform::Result<bool> existed = settings_.EnsureSettings(setup_, defaultFolder);
    if (!existed) ShowFailure(existed.error());
    // Settings that were there already are read and shown. When there were none, or looking for
    // them failed, the options dialog opens so that the user can enter them.
    if (existed && *existed) {
        platform::Status read = settings_.ReadSettings(setup_, defaultFolder);
        if (!read) ShowFailure(read.error());
        ShowTitle();
        ShowGame();
    } else {
        DoOptionsClick();
    }
}

// Reads the log into the store, then refreshes the counts, the game on show and the chart. The
// inner block ends before the outcome is looked at, so the progress dialog and the busy cursor are
// gone when a message box opens.
void TForm1::RunParseClick() {
    if (busy_) return;
    busy_ = true;
    BeginCommand();
    ParseResult result;
    {
        BusyCursor busy;
        Progress progress(this,
                          QStringLiteral("Reading %1").arg(PathText(LogPath(setup_.LogDirectory))),
                          ProgressThreshold);
        auto report = [&](std::uint64_t done, std::uint64_t total) {
            progress.Report(done, total);
        };
        result = ParseLogCommand(store_, setup_.LogDirectory, setup_.PlayerName, report);
    }
    // Cleared before the switch: after a repair this method calls itself, and with busy_ still set
    // that second run would return at once.
    busy_ = false;
    switch (result.outcome) {
    case ParseOutcome::NoLogFile:
        suite::ui::MessageBox::show(this, QMessageBox::Warning, Caption,
                                    QStringLiteral("No log file"), QMessageBox::Ok,
                                    QMessageBox::NoButton, Title(NoLogFileHint));
        return;
    case ParseOutcome::Busy:
        ShowBusy(result.message);
        return;
    case ParseOutcome::Damaged:
        // OfferRepair quotes the damage in its question, so it is noted here as already told;
        // otherwise a later ShowDamage would repeat it.
        damageShown_ = store_.Damage();
        if (OfferRepair()) RunParseClick();
        return;
    case ParseOutcome::Failed:
        ShowFailure(result.message);
        ShowDamage();
        return;
    case ParseOutcome::TotalsFailed:
        // Unlike Failed, this goes on to the refresh below. ShowTotals does not depend on
        // totals.dat being written, as the store can sum the games instead.
        ShowFailure(result.message);
        break;
    case ParseOutcome::Read:
        break;
    }
    platform::Result<std::int32_t> games = store_.CountGames();
    if (!games) ShowFailure(games.error());
    ShowDamage();
    // If counting fails, the old counts stay rather than dropping to 0. Otherwise the window jumps
    // to the last game.
    if (games) SetCounts(*games);
    // Marked before ShowGame, which redraws the chart at once if its page is open; if not, turning
    // to that page does it.
    trendsStale_ = true;
    ShowGame();
}

void TForm1::ExportSiteClick() {
    if (busy_) return;
    // Opens at the folder chosen last in this window or, the first time, at the folder holding the
    // games file. Cancelling gives an empty string and leaves the remembered folder alone.
    const QString chosen = suite::ui::FileDialog::getExistingDirectory(
        this, QStringLiteral("Export Site"),
        siteFolder_.isEmpty() ? PathText(store_.GamesPath().parent_path().string()) : siteFolder_);
    if (chosen.isEmpty()) return;
    siteFolder_ = chosen;
    busy_ = true;
    BeginCommand();
    SiteReport site;
    {
        BusyCursor busy;
        Progress progress(this, QStringLiteral("Writing the site into %1").arg(chosen),
                          SiteProgressThreshold);
        site = WriteSite(
            store_, suite::ui::PathBytes(chosen), DefaultSiteTitle,
            [&](std::uint64_t done, std::uint64_t total) { progress.Report(done, total); });
    }
    busy_ = false;
    switch (site.outcome) {
    case SiteReport::Outcome::Written:
        OpenSite(site.path);
        return;
    case SiteReport::Outcome::Busy:
        ShowBusy(site.message);
        return;
    case SiteReport::Outcome::Damaged:
        // Forgets that the damage was told before, so that ShowDamage speaks again: the export was
        // asked for and did not happen, and silence would hide the reason.
        damageShown_.reset();
        ShowDamage();
        return;
    case SiteReport::Outcome::Refused:
    case SiteReport::Outcome::Failed:
        ShowFailure(site.message);
        return;
    }
}

// Tells where the site is, and opens it in the web browser when asked to.
void TForm1::OpenSite(const std::filesystem::path& site) {
    const std::filesystem::path index = site / "index.html";
    const QString where = PathText(site.string());
    if (suite::ui::MessageBox::show(
            this, QMessageBox::Information, Caption,
            QStringLiteral("The site is written in %1.").arg(where),
            QMessageBox::Open | QMessageBox::Close, QMessageBox::Open,
            QStringLiteral("Open shows its first page, %1, in the web browser; the folder can be "
                           "read as it is or put on any web server.")
                .arg(PathText(index.string()))) != QMessageBox::Open)
        return;
    // openUrl returns false when the desktop could not open the address; the message then names
    // the page, so that it can be opened by hand.
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(PathText(index.string()))))
        ShowFailure("No web browser could be started for " + index.string());
}

void TForm1::DoOptionsClick() {
    if (busy_) return;
    if (SetupForm->exec() != QDialog::Accepted) return;
    // Comes after the dialog, so cancelling it neither reads the name rule again nor clears the
    // list of failures shown.
    BeginCommand();
    // Has to be copied before ReadSettings writes into setup_, as the comparison below decides
    // between a light and a full refresh.
    const std::string remembered = setup_.PlayerName;
    platform::Status read = settings_.ReadSettings(setup_, SetupForm->OpenLogDirectory());
    if (!read) {
        ShowFailure(read.error());
        return;
    }
    // A new log folder alone needs nothing more, but totals.dat that does not hold the name's
    // figures (not written, or stale after a crash) is written now; the grids summed them
    // meanwhile. A new name needs its lifetime totals.
    if (setup_.PlayerName == remembered) {
        platform::Result<bool> current = store_.TotalsHold(setup_.PlayerName);
        // A failed check counts as figures not held, so the totals are rebuilt in that case as
        // well.
        if (!current || !*current) RebuildTotals();
        ShowDamage();
        return;
    }
    ShowTitle();
    RebuildTotals();
    ShowDamage();
    trendsStale_ = true;
    if (PageControl1->currentWidget() == TabSheet3) ShowTrends();
    // The game on show has not changed, so GameGrid stays as it is; only the player looked up in
    // it and his lifetime figures differ.
    ShowTotals();
}

void TForm1::CloseProgClick() {
    close();
}

void TForm1::UpClick() {
    // With no games there is nothing to step to. Without this test DownClick would turn 0 into 1
    // and ask for a game that does not exist.
    if (busy_ || TotalRecords->text() == QLatin1String("0")) return;
    BeginCommand();
    int n = CurrentRecord->text().toInt() - 1;
    // Wraps to the far end: among 5 games, stepping back from 1 gives 0 and so shows 5. DownClick
    // does the reverse, 6 becoming 1.
    if (n < 1) n = TotalRecords->text().toInt();
    CurrentRecord->setText(QString::number(n));
    ShowGame();
}

void TForm1::DownClick() {
    if (busy_ || TotalRecords->text() == QLatin1String("0")) return;
    BeginCommand();
    int n = CurrentRecord->text().toInt() + 1;
    if (n > TotalRecords->text().toInt()) n = 1;
    CurrentRecord->setText(QString::number(n));
    ShowGame();
}

// Empties both grids first, so a game that is absent or cannot be loaded leaves one blank row
// instead of the previous game's figures. The steps after the loading run in either case.
void TForm1::ShowGame() {
    const int n = CurrentRecord->text().toInt();
    GameGrid->ClearRows(1);
    GameGrid->SetRowCount(2);
    // Cleared from row 0, unlike GameGrid, because its title row holds the names of the previous
    // game's players.
    VictimGrid->ClearRows(0);
    VictimGrid->SetRowCount(2);
    VictimGrid->SetColCount(2);

    platform::Result<std::optional<PlayerIndex>> game = store_.LoadGame(n);
    if (!game) ShowFailure(game.error());
    ShowDamage();
    if (game && *game) {
        const PlayerIndex& players = **game;
        int r = 1;
        // The first pass fills GameGrid and gives VictimGrid a row and a column per player.
        // VictimGrid is filled in a second pass, once it is wide enough for the whole list of
        // names.
        ForEachPlayer(players, [&](const PlayerEntry& player) {
            VictimGrid->SetRowCount(VictimGrid->RowCount() + 1);
            VictimGrid->SetColCount(VictimGrid->ColCount() + 1);
            GameGrid->SetRowCount(GameGrid->RowCount() + 1);
            GameGrid->SetCells(0, r, suite::ui::FromCp1252(player.Name));
            for (int c = 0; c < KillCount; ++c)
                GameGrid->SetCells(FirstKillColumn + c, r, QString::number(player.Kills[c]));
            for (int c = 0; c < SuicideCount; ++c)
                GameGrid->SetCells(FirstSuicideColumn + c, r,
                                   QString::number(player.Suicides[SuicideColumns[c]]));
            ++r;
        });
        r = 1;
        ForEachPlayer(players, [&](const PlayerEntry& player) {
            const QString name = suite::ui::FromCp1252(player.Name);
            VictimGrid->SetCells(0, r, name);
            VictimGrid->SetCells(r, 0, name);
            int c = 1;
            // The counts go into columns in the order of ForEachVictim, while the headings follow
            // ForEachPlayer. The columns carry the right names only as long as both walks take the
            // players in the same order.
            ForEachVictim(player, [&](const VictimEntry& victim) {
                VictimGrid->SetCells(c++, r, QString::number(victim.Count));
            });
            ++r;
        });
    }
    // The grids started with a blank row and grew by one per player, so one row is left over: 3
    // players make 2 + 3 = 5 rows, cut to 4, the title and three names. Without players the count
    // stays at 2 and nothing is cut.
    if (GameGrid->RowCount() > 2) GameGrid->SetRowCount(GameGrid->RowCount() - 1);
    if (VictimGrid->RowCount() > 2) {
        VictimGrid->SetRowCount(VictimGrid->RowCount() - 1);
        VictimGrid->SetColCount(VictimGrid->ColCount() - 1);
    }
    if (trendsStale_ && PageControl1->currentWidget() == TabSheet3) ShowTrends();
    // Follows the possible redraw, so that the mark is put on the new points.
    Trends->SetMarked(n);
    ShowTotals();
}

void TForm1::ShowTotals() {
    // Until totals.dat holds the configured name's figures over the stored games (another name's,
    // or stale after a crash), the grids sum the stored games themselves.
    platform::Result<Totals> lifetime = store_.LifetimeTotals(setup_.PlayerName);
    if (!lifetime) ShowFailure(lifetime.error());
    // After a failure the grids are filled from a fresh Totals, so figures of an earlier name or
    // state do not stay on show.
    const Totals shown = lifetime ? *lifetime : Totals{};
    FillKills(*KillGrid, shown.Kills);
    FillSuicides(*SuicideGrid, shown.Suicides);
    const Totals current = ReadPlayerRow();
    FillKills(*GameKillGrid, current.Kills);
    FillSuicides(*GameSuicideGrid, current.Suicides);
}

Totals TForm1::ReadPlayerRow() const {
    // The rows of every name that is the configured player's: his one row, where every name is
    // taken exactly.
    Totals figures;
    PlayerMatch his(store_.Names(), setup_.PlayerName);
    for (int r = 1; r < GameGrid->RowCount(); ++r) {
        // The single empty row left when no game is shown belongs to nobody, not even to an
        // empty name.
        if (!his(suite::ui::ToCp1252(GameGrid->Cells(0, r))) ||
            GameGrid->Cells(FirstKillColumn, r).isEmpty())
            continue;
        Totals row;
        for (int c = 0; c < KillCount; ++c)
            row.Kills[c] = GameGrid->Cells(FirstKillColumn + c, r).toInt();
        for (int c = 0; c < SuicideCount; ++c)
            row.Suicides[SuicideColumns[c]] = GameGrid->Cells(FirstSuicideColumn + c, r).toInt();
        // More than one row can match under a name rule that joins several spellings, so matching
        // rows are added up instead of stopping at the first.
        AddTotals(figures, row);
    }
    return figures;
}

// totals.dat is written only while the data folder is held, so that two copies of the program
// never write it at once.
void TForm1::RebuildTotals() {
    // Kept in a named variable so that it lives through the rebuild below; a temporary would be
    // gone before the file is written.
    FolderHold hold = store_.Hold();
    if (!Held(hold)) return;
    if (platform::Status rebuilt = store_.RebuildTotals(setup_.PlayerName); !rebuilt)
        ShowFailure(rebuilt.error());
}

void TForm1::ShowTitle() {
    const QString name = suite::ui::FromCp1252(setup_.PlayerName);
    TitleBar->SetCaption(TitleLead, name);
    TitleBar->setToolTip(name); // the name as it is spelled, the codes that colour it shown
}

void TForm1::ShowTrends() {
    // Cleared even if the reading below fails: the chart is then empty, and it is not tried again
    // until a command marks it stale or the chart is redrawn for a new name.
    trendsStale_ = false;
    platform::Result<std::vector<TrendPoint>> points = store_.Trends(setup_.PlayerName);
    if (!points) ShowFailure(points.error());
    ShowDamage();
    Trends->SetPoints(points ? std::move(*points) : std::vector<TrendPoint>(),
                      TotalRecords->text().toInt());
}

// Shows the game whose point was clicked. GameGrid and VictimGrid are filled before the page is
// turned, so the old game does not appear for a moment.
void TForm1::TrendsClick(std::int32_t game) {
    if (busy_) return;
    BeginCommand();
    CurrentRecord->setText(QString::number(game));
    ShowGame();
    PageControl1->setCurrentWidget(TabSheet2);
}

// Also makes the last game the current one. It only changes the two numbers; the caller still has
// to call ShowGame to load that game.
void TForm1::SetCounts(std::int32_t games) {
    TotalRecords->setText(QString::number(games));
    CurrentRecord->setText(QString::number(games));
}

// One failure often stops several steps of a command (a data folder that cannot be written fails
// every file in it); the user hears of it once per command.
void TForm1::BeginCommand() {
    // Emptied before the name rule is read, since that can itself fail and its message belongs to
    // the new command.
    failuresShown_.clear();
    ReadNameRule();
}

// Read at every command, so that an aliases file changed meanwhile counts at once.
void TForm1::ReadNameRule() {
    platform::Result<NameRule> rule = NameRule::Read(dataFolder_, byPlainName_);
    if (!rule) {
        ShowFailure(rule.error());
        // A rule made from empty input stands in for the one that could not be read, so the
        // command goes on and the two calls below have a value to pass.
        rule = NameRule::Parse({}, byPlainName_, {});
    }
    SetupForm->SetNameRule(*rule);
    // Moved last: the dialog needs the same rule, and after the move *rule must not be read any
    // more.
    store_.SetNameRule(std::move(*rule));
}

// Another copy of the program at work is no failure: the user only has to wait for it.
void TForm1::ShowBusy(const std::string& message) {
    suite::ui::MessageBox::show(this, QMessageBox::Warning, Caption, PathText(message));
}

// Tells why the data folder could not be held, when it could not.
bool TForm1::Held(const FolderHold& hold) {
    if (hold) return true;
    if (hold.outcome == FolderHold::Outcome::Busy)
        ShowBusy(hold.message);
    else if (hold.outcome == FolderHold::Outcome::Damaged)
        ShowDamage();
    else
        ShowFailure(hold.message);
    return false;
}

void TForm1::ShowFailure(const std::string& message) {
    // Messages are compared by their whole text, so two failures with different wording, such as
    // another file name, are both shown.
    if (std::find(failuresShown_.begin(), failuresShown_.end(), message) != failuresShown_.end())
        return;
    failuresShown_.push_back(message);
    suite::ui::MessageBox::show(this, QMessageBox::Critical, Caption, PathText(message));
}

// Nothing is stored in a damaged games.dat, lest its damaged part be written over, nor while a
// journal that cannot be trusted lies beside it; the user may keep the file aside, whole, and go
// on with the whole games.
bool TForm1::OfferRepair() {
    // Damage() is dereferenced without a test, so this may be called only while the store reports
    // damage, as RunParseClick does on the Damaged outcome.
    const QString question =
        PathText(*store_.Damage()) +
        (store_.JournalDamaged()
             ? QStringLiteral("\n\nNo game can be stored until the pass it belongs to is "
                              "settled. Keep this file as it is under a new name, and go on with "
                              "the games as games.dat counts them?")
             : QStringLiteral("\n\nNo game can be stored in a damaged file. Keep this file as "
                              "it is under a new name, and go on with its whole games?"));
    if (suite::ui::MessageBox::show(this, QMessageBox::Warning, Caption, question,
                                    QMessageBox::Yes | QMessageBox::No,
                                    QMessageBox::No) != QMessageBox::Yes)
        return false;
    FolderHold hold = store_.Hold();
    // Damaged is the very state to be repaired, so it does not stop the repair here. A folder that
    // is busy or cannot be held for another reason does, and Held tells the user why.
    if (hold.outcome != FolderHold::Outcome::Damaged && !Held(hold)) return false;
    platform::Result<Repaired> repaired = RepairGames(store_);
    if (!repaired) {
        ShowFailure(repaired.error());
        return false;
    }
    QStringList kept;
    for (const std::string& path : repaired->kept)
        kept << QStringLiteral("The damaged file was kept as %1.").arg(PathText(path));
    suite::ui::MessageBox::show(this, QMessageBox::Information, Caption, kept.join('\n'));
    // True tells RunParseClick to run the parse again, now on the repaired file. Refusal and
    // failure give false and end the command.
    return true;
}

// A damaged games.dat is told once; its whole games stay browsable.
void TForm1::ShowDamage() {
    const std::optional<std::string>& damage = store_.Damage();
    // The texts themselves are compared, so damage with a different description is told even after
    // an earlier one.
    if (!damage || damage == damageShown_) return;
    damageShown_ = damage;
    suite::ui::MessageBox::show(this, QMessageBox::Warning, Caption, PathText(*damage));
}

} // namespace fragtally

// SPDX-License-Identifier: GPL-3.0-or-later
// The statistics window, driven as a user drives it: first start, Parse Log, browsing, Options,
// and the boxes that report what went wrong.

#include "WindowDriver.h"
#include "fragtally/core/GameStore.h"
#include "fragtally/ui/Main.h"
#include "fragtally/ui/Panel.h"
#include "fragtally/ui/Percent.h"
#include "fragtally/ui/Setup.h"
#include "fragtally/ui/StringGrid.h"
#include "fragtally/ui/TrendChart.h"
#include "platform/File.h"
#include "platform/testsupport/Screenshot.h"
#include "platform/testsupport/TestSupport.h"
#include "platform/ui/ColouredName.h"
#include "platform/ui/Dialogs.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QUrl>
#include <filesystem>
#include <memory>

namespace fs = std::filesystem;
using fragtally::StringGrid;
using fragtally::TForm1;
using suite::ui::FileDialog;
using suite::ui::MessageBox;

namespace {

const QString Title = QStringLiteral("Quake3Arena Stats for ");

QString Percent(const char* whole, const char* tenth) {
    return QString::fromLatin1(whole) + QLocale::system().decimalPoint() +
           QString::fromLatin1(tenth) + QStringLiteral("%");
}

QStringList Row(const StringGrid& grid, int row, int from = 0) {
    QStringList cells;
    for (int c = from; c < grid.ColCount(); ++c)
        cells << grid.Cells(c, row);
    return cells;
}

QStringList Repeat(const QString& text, int times) {
    QStringList list;
    for (int i = 0; i < times; ++i)
        list << text;
    return list;
}

// Every progress dialog shown while it lives: the highest value one reached, and whether the busy
// cursor was on when one came up. Told by events, not seen by a timer: a fast pass can be over
// before a timer fires.
class ProgressWatch : public QObject {
public:
    ProgressWatch() { QApplication::instance()->installEventFilter(this); }
    ~ProgressWatch() override { QApplication::instance()->removeEventFilter(this); }

    int highest = -1;
    bool busyWhenShown = false;

protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        auto* dialog = qobject_cast<QProgressDialog*>(object);
        if (!dialog || event->type() != QEvent::Show) return false;
        const QCursor* cursor = QApplication::overrideCursor();
        busyWhenShown = busyWhenShown || (cursor && cursor->shape() == Qt::WaitCursor);
        if (auto* bar = dialog->findChild<QProgressBar*>())
            connect(bar, &QProgressBar::valueChanged, this,
                    [this](int value) { highest = std::max(highest, value); });
        return false;
    }
};

// One data folder with a log folder beside it, and the window on it.
struct Desk {
    testsupport::IsolatedHome home;
    testsupport::TempDir root;
    fs::path data = root / "data";
    fs::path logs = root / "logs";
    std::unique_ptr<TForm1> form;

    Desk() {
        fs::create_directories(data);
        fs::create_directories(logs);
        MessageBox::clearAnswers(); // those an earlier test queued and did not need
        MessageBox::clearHistory();
    }

    void Settings(const std::string& name) {
        fragtally::testing::WriteSettingsFile(data, logs.string(), name);
    }
    void Log() {
        fs::copy_file(fs::path(SUITE_TEST_DATA_DIR) / "qconsole.log", logs / "qconsole.log");
    }

    // Opens the window and waits for its activation; a test that expects the setup dialog at
    // once queues its answer before.
    TForm1& Open(std::chrono::milliseconds lockPatience = fragtally::LockPatience) {
        form = std::make_unique<TForm1>(data, nullptr, lockPatience);
        form->show();
        if (!QTest::qWaitForWindowExposed(form.get())) qFatal("window not exposed");
        QTest::qWait(50);
        return *form;
    }

    // The usual start: ^1Bob configured, the fixture log's three games parsed.
    TForm1& OpenParsed(std::chrono::milliseconds lockPatience = fragtally::LockPatience) {
        Settings("^1Bob");
        Log();
        TForm1& opened = Open(lockPatience);
        opened.RunParse->trigger();
        return opened;
    }
};

} // namespace

class MainWindowTest : public QObject {
    Q_OBJECT

public slots:
    // Stands in for the web browser.
    void openUrl(const QUrl& url) { browsed << url; }

private:
    QList<QUrl> browsed;

private slots:
    void percentText_data();
    void percentText();
    void firstStartOpensSetupAtOnce_data();
    void firstStartOpensSetupAtOnce();
    void firstStartOpensTheEnginesHomeWhereItWritesTheLog();
    void parseFillsTheGrids();
    void browsingWrapsAround();
    void browsingWithoutGames();
    void newNameRebuildsLifetimeGridsOnly();
    void sameNameRebuildsNothing();
    void longPassShowsProgress();
    void missingLogIsReported();
    void unreadableLogIsReportedAndKept();
    void damagedGamesDatStaysBrowsable();
    void unwritableDataFolderIsReported();
    void anotherCopyUsingTheFolderIsReported();
    void newNameWhileAnotherCopyHoldsTheFolder();
    void passWhoseTotalsCannotBeWritten();
    void staleTotalsAreNeverShown();
    void trendsChartTheConfiguredPlayer();
    void exportSiteWritesItAndOpensIt();
    void exportSiteLeavesOthersFilesAlone();
    void bigSiteShowsProgress();
    void serverLogInTheFolderIsReadAsItGrows();
    void aliasesAndPlainNamesCountForTheConfiguredPlayer();
};

void MainWindowTest::percentText_data() {
    QTest::addColumn<int>("counter");
    QTest::addColumn<qint64>("total");
    QTest::addColumn<QString>("text");
    QTest::newRow("one of three") << 1 << qint64(3) << "33.3%";
    QTest::newRow("two of three") << 2 << qint64(3) << "66.7%";
    QTest::newRow("all") << 7 << qint64(7) << "100.0%";
    QTest::newRow("nothing") << 0 << qint64(0) << "0.0%";
    QTest::newRow("zero of some") << 0 << qint64(9) << "0.0%";
    QTest::newRow("an eighth") << 1 << qint64(8) << "12.5%";
    // 0.25 exactly: the half goes away from zero, not to the even digit.
    QTest::newRow("half up") << 1 << qint64(400) << "0.3%";
    QTest::newRow("negative half") << -1 << qint64(400) << "-0.3%";
    QTest::newRow("big") << 2000000000 << qint64(2147483647) << "93.1%";
}

void MainWindowTest::percentText() {
    QFETCH(int, counter);
    QFETCH(qint64, total);
    QFETCH(QString, text);
    QCOMPARE(fragtally::PercentText(counter, total, QLocale::c()), text);
    QString german = text;
    german.replace(QLatin1Char('.'), QLatin1Char(','));
    QCOMPARE(fragtally::PercentText(counter, total, QLocale(QLocale::German)), german);
}

void MainWindowTest::firstStartOpensSetupAtOnce_data() {
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("title");
    QTest::newRow("cancel") << "cancel"
                            << "";
    QTest::newRow("ok, same name") << "Player"
                                   << "";
    QTest::newRow("ok, new name") << "^1Bob"
                                  << "^1Bob";
}

void MainWindowTest::firstStartOpensSetupAtOnce() {
    QFETCH(QString, answer);
    QFETCH(QString, title);
    Desk desk;
    bool seen = false;
    qint64 iniSize = -1;
    TForm1* form = nullptr;
    auto act = [&] {
        seen = true;
        // The defaults are on disk before the dialog opens.
        iniSize = static_cast<qint64>(fs::file_size(desk.data / fragtally::SettingsFileName));
        fragtally::TSetupForm& setup = *form->SetupForm;
        if (answer == QLatin1String("cancel")) {
            QTest::keyClicks(setup.Edit1, QStringLiteral("Typed"));
            QTest::mouseClick(setup.cancel, Qt::LeftButton);
            return;
        }
        setup.Edit1->selectAll();
        QTest::keyClicks(setup.Edit1, answer);
        QTest::mouseClick(setup.ok, Qt::LeftButton);
    };
    desk.form = std::make_unique<TForm1>(desk.data);
    form = desk.form.get();
    testsupport::WhenShown(form->SetupForm, act);
    form->show();
    QTRY_VERIFY(seen);
    QTRY_VERIFY(!form->SetupForm->isVisible());

    QCOMPARE(iniSize, qint64(354));
    const fragtally::SetupRecord stored =
        fragtally::DecodeSettings(testsupport::ReadFile(desk.data / fragtally::SettingsFileName));
    QCOMPARE(QString::fromStdString(stored.LogDirectory),
             QString::fromStdString(desk.data.string()));
    QCOMPARE(QString::fromStdString(stored.PlayerName),
             answer == QLatin1String("cancel") ? QStringLiteral("Player") : answer);
    QCOMPARE(form->TitleBar->text(), title.isEmpty() ? QString() : Title + title);
    QCOMPARE(form->TotalRecords->text(), QStringLiteral("0"));
    QCOMPARE(form->CurrentRecord->text(), QStringLiteral("0"));
    // The lifetime grids are filled only when a new name was taken.
    QCOMPARE(form->KillGrid->Cells(0, 1), title.isEmpty() ? QString() : QStringLiteral("0"));
    QCOMPARE(form->KillGrid->Cells(0, 2), title.isEmpty() ? QString() : Percent("0", "0"));
    QVERIFY(fs::exists(desk.data / "games.dat"));
    QVERIFY(MessageBox::history().empty());
    if (answer == QLatin1String("cancel")) {
        // Cancel keeps nothing that was typed: the next showing reads the file again.
        testsupport::WhenShown(form->SetupForm, [&] {
            QCOMPARE(form->SetupForm->Edit1->text(), QStringLiteral("Player"));
            form->SetupForm->reject();
        });
        form->DoOptions->trigger();
        testsupport::SaveScreenshot(*form, QStringLiteral("fragtally-first-start"));
    }
}

void MainWindowTest::firstStartOpensTheEnginesHomeWhereItWritesTheLog() {
    Desk desk;
    const fs::path home = desk.home.home() / ".openarena" / "baseoa";
    fs::create_directories(home);
    testsupport::WriteFile(home / "qconsole.log", "");
    QString shown;
    desk.form = std::make_unique<TForm1>(desk.data);
    TForm1* form = desk.form.get();
    testsupport::WhenShown(form->SetupForm, [&] {
        shown = form->SetupForm->LogDir->text();
        QTest::mouseClick(form->SetupForm->ok, Qt::LeftButton);
    });
    form->show();
    QTRY_VERIFY(!shown.isEmpty());
    QTRY_VERIFY(!form->SetupForm->isVisible());
    QCOMPARE(shown, QString::fromStdString(home.string()));
    const fragtally::SetupRecord stored =
        fragtally::DecodeSettings(testsupport::ReadFile(desk.data / fragtally::SettingsFileName));
    QCOMPARE(QString::fromStdString(stored.LogDirectory), QString::fromStdString(home.string()));
}

void MainWindowTest::parseFillsTheGrids() {
    Desk desk;
    desk.Settings("^1Bob");
    desk.Log();
    TForm1& form = desk.Open();
    QCOMPARE(form.TitleBar->text(), Title + QStringLiteral("^1Bob"));
    form.RunParse->trigger();
    QVERIFY2(
        MessageBox::history().empty(),
        qPrintable(MessageBox::history().empty() ? QString() : MessageBox::history().front().text));
    QVERIFY(fs::exists(desk.logs / "qconsole000.log"));
    QVERIFY(!fs::exists(desk.logs / "qconsole.log"));
    QCOMPARE(form.TotalRecords->text(), QStringLiteral("3"));
    QCOMPARE(form.CurrentRecord->text(), QStringLiteral("3"));

    // The newest game: Bob blew himself up, Dave railed Alice.
    QCOMPARE(form.GameGrid->RowCount(), 4);
    QCOMPARE(form.GameGrid->Cells(0, 1), QStringLiteral("Alice"));
    QCOMPARE(form.GameGrid->Cells(0, 2), QStringLiteral("Dave"));
    QCOMPARE(form.GameGrid->Cells(0, 3), QStringLiteral("^1Bob"));
    QCOMPARE(form.GameGrid->Cells(7, 2), QStringLiteral("1"));        // Railgun
    QCOMPARE(form.GameGrid->Cells(16, 3), QStringLiteral("1"));       // Rocket suicide
    QCOMPARE(form.GameSuicideGrid->Cells(4, 1), QStringLiteral("1")); // Rocket, 5th column
    QCOMPARE(Row(*form.GameKillGrid, 1), Repeat(QStringLiteral("0"), 11));
    QCOMPARE(Row(*form.GameKillGrid, 2), Repeat(Percent("0", "0"), 11));

    // Lifetime: a gauntlet kill, a railgun kill and a capture, a third each.
    const QStringList kills = {"1", "0", "0", "0", "0", "0", "1", "0", "0", "0", "1"};
    QCOMPARE(Row(*form.KillGrid, 1), kills);
    QStringList shares = Repeat(Percent("0", "0"), 11);
    for (int c : {0, 6, 10})
        shares[c] = Percent("33", "3");
    QCOMPARE(Row(*form.KillGrid, 2), shares);
    QCOMPARE(Row(*form.SuicideGrid, 1), QStringList({"0", "0", "0", "0", "1", "0", "0", "0"}));

    // The first game: three players, and the square of who killed whom.
    QTest::mouseClick(form.Down, Qt::LeftButton);
    QCOMPARE(form.CurrentRecord->text(), QStringLiteral("1"));
    QCOMPARE(form.GameGrid->RowCount(), 4);
    QCOMPARE(Row(*form.GameGrid, 2),
             QStringList({"Carol", "0", "0", "0", "0", "1", "0", "0", "0", "0",
                          "0",     "0", "1", "0", "0", "0", "0", "0", "0", "0"}));
    QCOMPARE(Row(*form.GameGrid, 3),
             QStringList({"^1Bob", "1", "0", "0", "0", "0", "0", "1", "0", "0",
                          "0",     "1", "0", "0", "0", "0", "0", "0", "0", "0"}));
    QCOMPARE(form.VictimGrid->RowCount(), 4);
    QCOMPARE(form.VictimGrid->ColCount(), 4);
    QCOMPARE(Row(*form.VictimGrid, 0), QStringList({"", "Alice", "Carol", "^1Bob"}));
    QCOMPARE(Row(*form.VictimGrid, 1), QStringList({"Alice", "0", "0", "0"}));
    QCOMPARE(Row(*form.VictimGrid, 2), QStringList({"Carol", "1", "0", "0"}));
    QCOMPARE(Row(*form.VictimGrid, 3), QStringList({"^1Bob", "1", "1", "0"}));
    // Names are painted without their codes; their tooltips spell them out, as does the title's.
    QCOMPARE(form.GameGrid->model()->headerData(2, Qt::Vertical, Qt::ToolTipRole).toString(),
             QStringLiteral("^1Bob"));
    QCOMPARE(form.VictimGrid->model()->headerData(2, Qt::Horizontal, Qt::ToolTipRole).toString(),
             QStringLiteral("^1Bob"));
    QCOMPARE(form.VictimGrid->model()->headerData(0, Qt::Vertical, Qt::ToolTipRole).toString(),
             QStringLiteral("Alice"));
    QCOMPARE(form.TitleBar->toolTip(), QStringLiteral("^1Bob"));
    QCOMPARE(Row(*form.GameKillGrid, 1), kills);
    QCOMPARE(Row(*form.GameKillGrid, 2), shares);

    // "^1Bob" is painted red with its codes hidden, on the dark ground of a name.
    form.PageControl1->setCurrentIndex(1);
    QTest::qWait(20);
    const QImage names = form.GameGrid->verticalHeader()->grab().toImage();
    const int row3 = form.GameGrid->verticalHeader()->sectionViewportPosition(2) + 9;
    int red = 0, white = 0;
    for (int x = 2; x < names.width() - 2; ++x) { // inside the section's edges
        const QColor pixel = names.pixelColor(x, row3);
        if (pixel.red() > 200 && pixel.green() < 80 && pixel.blue() < 80) ++red;
        if (pixel.red() > 200 && pixel.green() > 200 && pixel.blue() > 200) ++white;
    }
    QVERIFY2(red > 0, "no red in the name");
    QVERIFY2(white == 0, "codes or white text in a red name");
    testsupport::SaveScreenshot(form, QStringLiteral("fragtally-game-stats"));
    form.PageControl1->setCurrentIndex(0);
    testsupport::SaveScreenshot(form, QStringLiteral("fragtally-window"));
}

void MainWindowTest::browsingWrapsAround() {
    Desk desk;
    TForm1& form = desk.OpenParsed();
    QCOMPARE(form.TotalRecords->text(), QStringLiteral("3"));
    struct Step {
        QToolButton* button;
        const char* shown;
        int players;
    };
    const Step steps[] = {{form.Down, "1", 3}, {form.Up, "3", 3},   {form.Up, "2", 2},
                          {form.Up, "1", 3},   {form.Down, "2", 2}, {form.Down, "3", 3},
                          {form.Down, "1", 3}};
    for (const Step& step : steps) {
        QTest::mouseClick(step.button, Qt::LeftButton);
        QCOMPARE(form.CurrentRecord->text(), QString::fromLatin1(step.shown));
        QCOMPARE(form.GameGrid->RowCount(), step.players + 1);
        QCOMPARE(form.VictimGrid->ColCount(), step.players + 1);
    }
    // Game 2 has no Bob: zeros in the current game, his lifetime stays.
    QTest::mouseClick(form.Down, Qt::LeftButton);
    QCOMPARE(form.GameGrid->Cells(0, 2), QStringLiteral("Carol"));
    QCOMPARE(Row(*form.GameKillGrid, 1), Repeat(QStringLiteral("0"), 11));
    QCOMPARE(form.KillGrid->Cells(0, 1), QStringLiteral("1"));
}

void MainWindowTest::browsingWithoutGames() {
    Desk desk;
    desk.Settings("Player");
    TForm1& form = desk.Open();
    for (QToolButton* button : {form.Up, form.Down, form.Up}) {
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(form.CurrentRecord->text(), QStringLiteral("0"));
        QCOMPARE(form.TotalRecords->text(), QStringLiteral("0"));
        QCOMPARE(form.GameGrid->RowCount(), 2);
        QCOMPARE(Row(*form.GameGrid, 1), Repeat(QString(), 20));
        QCOMPARE(form.VictimGrid->RowCount(), 2);
        QCOMPARE(form.VictimGrid->ColCount(), 2);
        QCOMPARE(Row(*form.VictimGrid, 0), Repeat(QString(), 2));
        QCOMPARE(Row(*form.KillGrid, 1), Repeat(QStringLiteral("0"), 11));
        QCOMPARE(Row(*form.GameKillGrid, 2), Repeat(Percent("0", "0"), 11));
    }
    QVERIFY(MessageBox::history().empty());
}

void MainWindowTest::newNameRebuildsLifetimeGridsOnly() {
    Desk desk;
    TForm1& form = desk.OpenParsed();
    QTest::mouseClick(form.Down, Qt::LeftButton); // game 1 on display
    testsupport::WhenShown(form.SetupForm, [&] {
        form.SetupForm->Edit1->clear();
        QTest::keyClicks(form.SetupForm->Edit1, QStringLiteral("Carol"));
        QTest::mouseClick(form.SetupForm->ok, Qt::LeftButton);
    });
    form.DoOptions->trigger();
    QCOMPARE(form.TitleBar->text(), Title + QStringLiteral("Carol"));
    QCOMPARE(form.CurrentRecord->text(), QStringLiteral("1"));
    // Carol's lifetime: a machine-gun kill in game 2, a rocket kill and a fall in game 1.
    QCOMPARE(Row(*form.KillGrid, 1),
             QStringList({"0", "1", "0", "0", "1", "0", "0", "0", "0", "0", "0"}));
    QCOMPARE(form.KillGrid->Cells(1, 2), Percent("50", "0"));
    QCOMPARE(Row(*form.SuicideGrid, 1), QStringList({"1", "0", "0", "0", "0", "0", "0", "0"}));
    // Her row of the game on display.
    QCOMPARE(Row(*form.GameKillGrid, 1),
             QStringList({"0", "0", "0", "0", "1", "0", "0", "0", "0", "0", "0"}));
    QCOMPARE(form.GameKillGrid->Cells(4, 2), Percent("100", "0"));
    QCOMPARE(form.GameSuicideGrid->Cells(0, 1), QStringLiteral("1"));
    const std::string totals = testsupport::ReadFile(desk.data / "totals.dat");
    QCOMPARE(totals.size(), size_t(76));
    QCOMPARE(int(totals[4]), 1); // Machine Gun
}

void MainWindowTest::sameNameRebuildsNothing() {
    Desk desk;
    TForm1& form = desk.OpenParsed();
    // A rebuilt totals.dat would be a new file.
    const platform::FileStamp written = platform::StampOf(desk.data / "totals.dat").value;
    const fs::path other = desk.root / "other";
    fs::create_directories(other);
    testsupport::WhenShown(form.SetupForm, [&] {
        fragtally::TSetupForm& setup = *form.SetupForm;
        // The folder list shows the logs folder's chain: the folder above it, then "other" in it.
        for (const fs::path& opened : {desk.root.path(), other}) {
            const QString folder = QString::fromStdString(opened.string());
            QVERIFY(setup.FolderIndex(folder).isValid());
            setup.DirBox->scrollTo(setup.FolderIndex(folder));
            const QRect place = setup.DirBox->visualRect(setup.FolderIndex(folder));
            QTest::mouseDClick(setup.DirBox->viewport(), Qt::LeftButton, {}, place.center());
            QCOMPARE(setup.OpenFolder(), folder);
        }
        QTest::mouseClick(setup.ok, Qt::LeftButton);
    });
    form.DoOptions->trigger();
    QVERIFY(platform::StampOf(desk.data / "totals.dat").value == written);
    QCOMPARE(QString::fromStdString(form.Setup().LogDirectory),
             QString::fromStdString(other.string()));
    // The next pass reads from the new folder.
    fs::copy_file(fs::path(SUITE_TEST_DATA_DIR) / "qconsole.log", other / "qconsole.log");
    form.RunParse->trigger();
    QVERIFY(fs::exists(other / "qconsole000.log"));
    QCOMPARE(form.TotalRecords->text(), QStringLiteral("6"));
}

void MainWindowTest::longPassShowsProgress() {
    Desk desk;
    desk.Settings("^1Bob");
    // The fixture's games, then megabytes of chat that no count depends on: enough for the
    // pass to report its progress a few times before the end.
    std::string log = testsupport::ReadFile(fs::path(SUITE_TEST_DATA_DIR) / "qconsole.log");
    const std::string chat = "Alice: " + std::string(90, 'g') + "\n";
    while (log.size() <= 6 * TForm1::ProgressThreshold)
        log += chat;
    testsupport::WriteFile(desk.logs / "qconsole.log", log);
    TForm1& form = desk.Open();
    {
        ProgressWatch watch;
        form.RunParse->trigger();
        QVERIFY2(watch.highest > 0, "no progress shown");
        QVERIFY(watch.busyWhenShown);
    }
    QVERIFY(!QApplication::overrideCursor());
    QVERIFY(!form.findChild<QProgressDialog*>());
    QVERIFY(MessageBox::history().empty());
    QCOMPARE(form.TotalRecords->text(), QStringLiteral("3"));
    QCOMPARE(form.KillGrid->Cells(10, 1), QStringLiteral("1"));
}

void MainWindowTest::missingLogIsReported() {
    Desk desk;
    desk.Settings("^1Bob");
    TForm1& form = desk.Open();
    MessageBox::setNextAnswer(QMessageBox::Ok);
    form.RunParse->trigger();
    QCOMPARE(MessageBox::history().size(), size_t(1));
    const MessageBox::Shown& box = MessageBox::history().front();
    QCOMPARE(box.caption, QStringLiteral("fragtally"));
    QCOMPARE(box.text, QStringLiteral("No log file"));
    // Below it, in the box's smaller text, how to have the game write one.
    QVERIFY2(box.detail.contains(QStringLiteral("seta logfile \"1\"")), qPrintable(box.detail));
    QVERIFY2(box.detail.contains(QStringLiteral("+set logfile 1")), qPrintable(box.detail));
    QVERIFY2(box.detail.contains(QStringLiteral("~/.q3a/baseq3")), qPrintable(box.detail));
    QCOMPARE(box.icon, QMessageBox::Warning);
    QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(form.TotalRecords->text(), QStringLiteral("0"));
}

void MainWindowTest::unreadableLogIsReportedAndKept() {
    Desk desk;
    desk.Settings("^1Bob");
    desk.Log();
    // The log can be read but not given its numbered name.
    testsupport::MakeReadOnly(desk.logs);
    TForm1& form = desk.Open();
    MessageBox::setNextAnswer(QMessageBox::Ok);
    form.RunParse->trigger();
    QCOMPARE(MessageBox::history().size(), size_t(1));
    const MessageBox::Shown& box = MessageBox::history().front();
    QCOMPARE(box.caption, QStringLiteral("fragtally"));
    QCOMPARE(box.icon, QMessageBox::Critical);
    QVERIFY2(box.text.contains(QStringLiteral("qconsole")), qPrintable(box.text));
    QVERIFY(fs::exists(desk.logs / "qconsole.log"));
    QCOMPARE(form.TotalRecords->text(), QStringLiteral("0"));
    QCOMPARE(testsupport::ReadFile(desk.data / "games.dat"), std::string(4, '\0'));
    // The window goes on: browsing still answers.
    QTest::mouseClick(form.Up, Qt::LeftButton);
    QCOMPARE(form.CurrentRecord->text(), QStringLiteral("0"));
}

void MainWindowTest::damagedGamesDatStaysBrowsable() {
    Desk desk;
    {
        TForm1& form = desk.OpenParsed();
        QCOMPARE(form.TotalRecords->text(), QStringLiteral("3"));
        desk.form.reset();
    }
    // Cut the file in the middle of its last game.
    const fs::path games = desk.data / "games.dat";
    fs::resize_file(games, fs::file_size(games) - 100);
    MessageBox::clearHistory();
    MessageBox::setNextAnswer(QMessageBox::Ok);
    TForm1& form = desk.Open();
    QCOMPARE(MessageBox::history().size(), size_t(1));
    const MessageBox::Shown& box = MessageBox::history().front();
    QCOMPARE(box.caption, QStringLiteral("fragtally"));
    QVERIFY2(box.text.contains(QStringLiteral("games.dat")), qPrintable(box.text));
    QCOMPARE(form.TotalRecords->text(), QStringLiteral("2"));
    QCOMPARE(form.CurrentRecord->text(), QStringLiteral("2"));
    QCOMPARE(form.GameGrid->Cells(0, 2), QStringLiteral("Carol"));
    QTest::mouseClick(form.Down, Qt::LeftButton);
    QCOMPARE(form.CurrentRecord->text(), QStringLiteral("1"));
    QCOMPARE(form.GameGrid->Cells(0, 3), QStringLiteral("^1Bob"));
    QTest::mouseClick(form.Up, Qt::LeftButton);
    QCOMPARE(form.CurrentRecord->text(), QStringLiteral("2"));
    // The damage is told once, not at every game shown.
    QCOMPARE(MessageBox::history().size(), size_t(1));
    // A pass is refused rather than appended after the damage; the log waits.
    fs::copy_file(fs::path(SUITE_TEST_DATA_DIR) / "qconsole.log", desk.logs / "qconsole.log");
    const std::string before = testsupport::ReadFile(games);
    MessageBox::setNextAnswer(QMessageBox::No);
    form.RunParse->trigger();
    QCOMPARE(MessageBox::history().size(), size_t(2));
    QCOMPARE(MessageBox::history().back().icon, QMessageBox::Warning);
    QCOMPARE(MessageBox::history().back().defaultButton, QMessageBox::No);
    QCOMPARE(testsupport::ReadFile(games), before);
    QVERIFY(fs::exists(desk.logs / "qconsole.log"));
    testsupport::SaveScreenshot(form, QStringLiteral("fragtally-damaged"));

    // Yes keeps the damaged file whole beside it, and the pass goes on after the whole games.
    MessageBox::setNextAnswer(QMessageBox::Yes);
    MessageBox::setNextAnswer(QMessageBox::Ok);
    form.RunParse->trigger();
    QCOMPARE(MessageBox::history().size(), size_t(4));
    QCOMPARE(MessageBox::history().back().icon, QMessageBox::Information);
    QVERIFY2(MessageBox::history().back().text.contains(QStringLiteral("games.dat.damaged")),
             qPrintable(MessageBox::history().back().text));
    QCOMPARE(testsupport::ReadFile(desk.data / "games.dat.damaged"), before);
    QCOMPARE(form.TotalRecords->text(), QStringLiteral("5"));
    QCOMPARE(form.CurrentRecord->text(), QStringLiteral("5"));
    QVERIFY(!fs::exists(desk.logs / "qconsole.log"));
}

void MainWindowTest::unwritableDataFolderIsReported() {
    Desk desk;
    desk.Settings("^1Bob");
    testsupport::MakeReadOnly(desk.data);
    // One box per failing file at most; the rest of the answers stay unused.
    for (int i = 0; i < 3; ++i)
        MessageBox::setNextAnswer(QMessageBox::Ok);
    TForm1& form = desk.Open();
    // One box for the folder, not one for every file the activation reads.
    QCOMPARE(MessageBox::history().size(), size_t(1));
    const MessageBox::Shown& box = MessageBox::history().front();
    QCOMPARE(box.icon, QMessageBox::Critical);
    QVERIFY2(box.text.contains(QStringLiteral("games.dat")), qPrintable(box.text));
    QCOMPARE(form.TotalRecords->text(), QStringLiteral("0"));
    QCOMPARE(form.TitleBar->text(), Title + QStringLiteral("^1Bob"));
}

void MainWindowTest::anotherCopyUsingTheFolderIsReported() {
    Desk desk;
    desk.Settings("^1Bob");
    desk.Log();
    TForm1& form = desk.Open(std::chrono::milliseconds(20));
    auto other = platform::FolderLock::Acquire(desk.data, std::chrono::milliseconds(0));
    QVERIFY(other);
    MessageBox::setNextAnswer(QMessageBox::Ok);
    form.RunParse->trigger();
    QCOMPARE(MessageBox::history().size(), size_t(1));
    const MessageBox::Shown& box = MessageBox::history().front();
    QCOMPARE(box.icon, QMessageBox::Warning);
    QCOMPARE(box.text, QStringLiteral("Another fragtally is using the folder %1: try again when it "
                                      "is done")
                           .arg(QString::fromStdString(desk.data.string())));
    QVERIFY(fs::exists(desk.logs / "qconsole.log"));
    QCOMPARE(form.TotalRecords->text(), QStringLiteral("0"));

    // Once the other copy is done, the same command goes through.
    other.value = platform::FolderLock();
    form.RunParse->trigger();
    QCOMPARE(MessageBox::history().size(), size_t(1));
    QCOMPARE(form.TotalRecords->text(), QStringLiteral("3"));
}

void MainWindowTest::newNameWhileAnotherCopyHoldsTheFolder() {
    Desk desk;
    TForm1& form = desk.OpenParsed(std::chrono::milliseconds(20));
    const std::string bobs = testsupport::ReadFile(desk.data / "totals.dat");
    auto other = platform::FolderLock::Acquire(desk.data, std::chrono::milliseconds(0));
    QVERIFY(other);
    auto answer = [&](const QString& name) {
        testsupport::WhenShown(form.SetupForm, [&form, name] {
            form.SetupForm->Edit1->setText(name);
            QTest::mouseClick(form.SetupForm->ok, Qt::LeftButton);
        });
        form.DoOptions->trigger();
    };
    MessageBox::setNextAnswer(QMessageBox::Ok);
    answer(QStringLiteral("Carol"));
    QCOMPARE(MessageBox::history().size(), size_t(1));
    QCOMPARE(MessageBox::history().front().icon, QMessageBox::Warning);
    QVERIFY2(MessageBox::history().front().text.startsWith(QStringLiteral("Another fragtally")),
             qPrintable(MessageBox::history().front().text));
    QCOMPARE(testsupport::ReadFile(desk.data / "totals.dat"), bobs);
    // totals.dat still holds ^1Bob's figures; the grids show Carol's all the same, under her name.
    const QStringList carols = {"0", "1", "0", "0", "1", "0", "0", "0", "0", "0", "0"};
    QCOMPARE(Row(*form.KillGrid, 1), carols);
    QTest::mouseClick(form.Up, Qt::LeftButton);
    QCOMPARE(Row(*form.KillGrid, 1), carols);

    // Once the folder is free, OK with the same name writes the totals that were owed.
    other.value = platform::FolderLock();
    answer(QStringLiteral("Carol"));
    QCOMPARE(MessageBox::history().size(), size_t(1));
    QCOMPARE(int(testsupport::ReadFile(desk.data / "totals.dat")[4]), 1); // Machine Gun
    QCOMPARE(Row(*form.KillGrid, 1), carols);
}

void MainWindowTest::passWhoseTotalsCannotBeWritten() {
    Desk desk;
    desk.Settings("^1Bob");
    desk.Log();
    TForm1& form = desk.Open();
    const fs::path totals = desk.data / "totals.dat";
    testsupport::MakeReadOnly(totals);
    MessageBox::setNextAnswer(QMessageBox::Ok);
    form.RunParse->trigger();
    QCOMPARE(MessageBox::history().size(), size_t(1));
    QVERIFY2(MessageBox::history().front().text.startsWith(QStringLiteral("Stored 3 games")),
             qPrintable(MessageBox::history().front().text));
    QCOMPARE(testsupport::ReadFile(totals), std::string(76, '\0'));
    // The log is archived, so no pass will rebuild the totals: the grids sum the games meanwhile.
    const QStringList bobs = {"1", "0", "0", "0", "0", "0", "1", "0", "0", "0", "1"};
    QCOMPARE(Row(*form.KillGrid, 1), bobs);

    // OK with the same name writes the totals that were owed.
    fs::permissions(totals, fs::perms::owner_write, fs::perm_options::add);
    testsupport::WhenShown(form.SetupForm,
                           [&] { QTest::mouseClick(form.SetupForm->ok, Qt::LeftButton); });
    form.DoOptions->trigger();
    QCOMPARE(MessageBox::history().size(), size_t(1));
    QCOMPARE(int(testsupport::ReadFile(totals)[0]), 1); // Gauntlet
    QCOMPARE(Row(*form.KillGrid, 1), bobs);
}

// A crash between a pass and the rewrite of totals.dat leaves the totals of before the pass; a
// totals.dat cut short or made by another program holds anything. The lifetime grids never show
// figures that do not fit the stored games: they sum the games until totals.dat is rebuilt.
void MainWindowTest::staleTotalsAreNeverShown() {
    const QStringList bobs = {"1", "0", "0", "0", "0", "0", "1", "0", "0", "0", "1"};
    for (const std::string& stale : {std::string(76, '\0'), std::string(10, '\x01')}) {
        Desk desk;
        desk.OpenParsed();
        desk.form.reset();
        testsupport::WriteFile(desk.data / "totals.dat", stale);
        TForm1& form = desk.Open();
        QCOMPARE(Row(*form.KillGrid, 1), bobs);
        QCOMPARE(form.KillGrid->Cells(0, 2), Percent("33", "3"));
        QVERIFY(MessageBox::history().empty());
        // The next OK writes the totals that were owed.
        testsupport::WhenShown(form.SetupForm,
                               [&] { QTest::mouseClick(form.SetupForm->ok, Qt::LeftButton); });
        form.DoOptions->trigger();
        const std::string totals = testsupport::ReadFile(desk.data / "totals.dat");
        QCOMPARE(totals.size(), size_t(76));
        QCOMPARE(int(totals[0]), 1); // Gauntlet
        QCOMPARE(Row(*form.KillGrid, 1), bobs);
    }
}

void MainWindowTest::trendsChartTheConfiguredPlayer() {
    Desk desk;
    TForm1& form = desk.OpenParsed();
    QCOMPARE(form.PageControl1->count(), 3);
    QCOMPARE(form.PageControl1->tabText(2), QStringLiteral("Trends"));
    form.PageControl1->setCurrentWidget(form.TabSheet3);
    // ^1Bob plays in games 1 (a gauntlet and a railgun kill, no death) and 3 (a rocket suicide).
    const std::vector<fragtally::TrendPoint> expected{{1, 2, 0}, {3, 0, 1}};
    QVERIFY(form.Trends->Points() == expected);
    QCOMPARE(form.Trends->Marked(), 3); // the game on display
    testsupport::SaveScreenshot(form, QStringLiteral("fragtally-trends"));

    // A click on a point shows that game.
    QTest::mouseClick(form.Trends, Qt::LeftButton, {}, form.Trends->PointOf(1));
    QCOMPARE(form.CurrentRecord->text(), QStringLiteral("1"));
    QCOMPARE(form.PageControl1->currentWidget(), form.TabSheet2);
    QCOMPARE(form.GameGrid->Cells(0, 3), QStringLiteral("^1Bob"));
    QCOMPARE(form.Trends->Marked(), 1);

    // Another name's trends once it is the configured one.
    testsupport::WhenShown(form.SetupForm, [&] {
        form.SetupForm->Edit1->clear();
        QTest::keyClicks(form.SetupForm->Edit1, QStringLiteral("Alice"));
        QTest::mouseClick(form.SetupForm->ok, Qt::LeftButton);
    });
    form.DoOptions->trigger();
    form.PageControl1->setCurrentWidget(form.TabSheet3);
    const std::vector<fragtally::TrendPoint> alice{{1, 0, 2}, {2, 0, 1}, {3, 0, 1}};
    QVERIFY(form.Trends->Points() == alice);
    QVERIFY(MessageBox::history().empty());
}

void MainWindowTest::exportSiteWritesItAndOpensIt() {
    Desk desk;
    TForm1& form = desk.OpenParsed();
    QCOMPARE(form.FileMenu->actions().at(1), form.ExportSite);
    QCOMPARE(form.ExportSite->text(), QStringLiteral("Export &Site..."));
    const fs::path site = desk.root / "site";
    fs::create_directories(site);
    QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "openUrl");
    browsed.clear();
    FileDialog::clearHistory();
    FileDialog::setNextFileName(QString::fromStdString(site.string()));
    MessageBox::setNextAnswer(QMessageBox::Open);
    form.ExportSite->trigger();
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));

    QCOMPARE(FileDialog::history().size(), size_t(1));
    QCOMPARE(FileDialog::history().front().kind, FileDialog::Kind::Folder);
    QCOMPARE(FileDialog::history().front().caption, QStringLiteral("Export Site"));
    QCOMPARE(MessageBox::history().size(), size_t(1));
    const MessageBox::Shown& box = MessageBox::history().front();
    QCOMPARE(box.icon, QMessageBox::Information);
    QCOMPARE(box.caption, QStringLiteral("fragtally"));
    QCOMPARE(
        box.text,
        QStringLiteral("The site is written in %1.").arg(QString::fromStdString(site.string())));
    QCOMPARE(box.buttons, QMessageBox::Open | QMessageBox::Close);
    QCOMPARE(box.defaultButton, QMessageBox::Open);
    const QList<QUrl> index{
        QUrl::fromLocalFile(QString::fromStdString((site / "index.html").string()))};
    QCOMPARE(browsed, index);
    // The fixture's three games and ^1Bob's page.
    for (const char* page :
         {"index.html", "style.css", "games/1.html", "games/3.html", "players/_5e1-bob.html"})
        QVERIFY2(fs::is_regular_file(site / page), page);
    QVERIFY(!fs::exists(site / "games/4.html"));

    // The next export starts where the last one went; Close opens nothing.
    FileDialog::setNextFileName(QString::fromStdString(site.string()));
    MessageBox::setNextAnswer(QMessageBox::Close);
    form.ExportSite->trigger();
    QCOMPARE(FileDialog::history().back().folder, QString::fromStdString(site.string()));
    QCOMPARE(MessageBox::history().size(), size_t(2));
    QCOMPARE(browsed, index);

    // Cancel in the folder dialog does nothing.
    FileDialog::setNextFileName(QString());
    form.ExportSite->trigger();
    QCOMPARE(MessageBox::history().size(), size_t(2));
}

void MainWindowTest::exportSiteLeavesOthersFilesAlone() {
    Desk desk;
    TForm1& form = desk.OpenParsed();
    const fs::path folder = desk.root / "documents";
    fs::create_directories(folder);
    testsupport::WriteFile(folder / "notes.txt", "mine");
    FileDialog::setNextFileName(QString::fromStdString(folder.string()));
    MessageBox::setNextAnswer(QMessageBox::Ok);
    form.ExportSite->trigger();
    QCOMPARE(MessageBox::history().size(), size_t(1));
    const MessageBox::Shown& box = MessageBox::history().front();
    QCOMPARE(box.icon, QMessageBox::Critical);
    QVERIFY2(box.text.contains(QStringLiteral("holds files that fragtally did not write")),
             qPrintable(box.text));
    QCOMPARE(testsupport::ReadFile(folder / "notes.txt"), std::string("mine"));
    QCOMPARE(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

void MainWindowTest::bigSiteShowsProgress() {
    Desk desk;
    desk.Settings("A");
    {
        fragtally::GameStore store(desk.data);
        for (int game = 0; game < 3000; ++game) {
            fragtally::PlayerIndex index;
            fragtally::CountKill(index, game % 12, "A", "B" + std::to_string(game % 7));
            QVERIFY(store.AppendGame(index, fragtally::CompleteVictims(index)));
        }
    }
    TForm1& form = desk.Open();
    const fs::path site = desk.root / "site";
    ProgressWatch watch;
    FileDialog::setNextFileName(QString::fromStdString(site.string()));
    MessageBox::setNextAnswer(QMessageBox::Close);
    form.ExportSite->trigger();
    QVERIFY2(watch.highest > 0, "no progress shown");
    QVERIFY(!form.findChild<QProgressDialog*>());
    QCOMPARE(MessageBox::history().size(), size_t(1));
    QVERIFY(fs::is_regular_file(site / "games/3000.html"));
}

void MainWindowTest::serverLogInTheFolderIsReadAsItGrows() {
    // A dedicated server's console log in the configured folder, as a clan's admin keeps it.
    const fs::path recorded = fs::path(SUITE_TEST_DATA_DIR) / ".." / ".." / "data" / "server";
    Desk desk;
    desk.Settings("^5Major");
    fs::copy_file(recorded / "crash" / "qconsole-first.log", desk.logs / "qconsole.log");
    TForm1& form = desk.Open();
    form.RunParse->trigger();
    QVERIFY(MessageBox::history().empty());
    QCOMPARE(form.TotalRecords->text(), QStringLiteral("1"));
    QVERIFY(fs::exists(desk.logs / "qconsole.log"));
    QVERIFY(!fs::exists(desk.logs / "qconsole000.log"));
    QCOMPARE(form.GameGrid->RowCount(), 4);

    // The server started again and wrote its log anew: its new games join, none twice.
    testsupport::WriteFile(desk.logs / "qconsole.log",
                           testsupport::ReadFile(recorded / "crash" / "qconsole.log"));
    form.RunParse->trigger();
    QCOMPARE(form.TotalRecords->text(), QStringLiteral("3"));
    form.RunParse->trigger();
    QVERIFY(MessageBox::history().empty());
    QCOMPARE(form.TotalRecords->text(), QStringLiteral("3"));
    QCOMPARE(form.CurrentRecord->text(), QStringLiteral("3"));
    QCOMPARE(form.TitleBar->text(), Title + QStringLiteral("^5Major"));
}

void MainWindowTest::aliasesAndPlainNamesCountForTheConfiguredPlayer() {
    Desk desk;
    desk.Settings("^1Bob");
    desk.Log();
    // Dave is ^1Bob under another name; by plain names "Bob" is ^1Bob too.
    testsupport::WriteFile(desk.data / "aliases", "^1Bob\tDave\n");
    desk.form = std::make_unique<TForm1>(desk.data, nullptr, fragtally::LockPatience, true);
    TForm1& form = *desk.form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.RunParse->trigger();
    QVERIFY(MessageBox::history().empty());
    // Lifetime: his gauntlet kill, his railgun kill and Dave's, his capture.
    QCOMPARE(Row(*form.KillGrid, 1),
             QStringList({"1", "0", "0", "0", "0", "0", "2", "0", "0", "0", "1"}));
    // The newest game: Dave railed Alice and Bob blew himself up, both his.
    QCOMPARE(form.GameKillGrid->Cells(6, 1), QStringLiteral("1"));
    QCOMPARE(form.GameSuicideGrid->Cells(4, 1), QStringLiteral("1"));

    // The names offered: Dave is no player of his own.
    QStringList offered;
    testsupport::WhenShown(form.SetupForm, [&] {
        for (int i = 0; i < form.SetupForm->NameList->count(); ++i)
            offered << form.SetupForm->NameList->itemText(i);
        form.SetupForm->reject();
    });
    form.DoOptions->trigger();
    QCOMPARE(offered, QStringList({"Alice", "Carol", "^1Bob"}));

    // An aliases file that cannot tell who is who is told; names are then taken one by one.
    testsupport::WriteFile(desk.data / "aliases", "^1Bob\tDave\nCarol\tDave\n");
    MessageBox::setNextAnswer(QMessageBox::Ok);
    QTest::mouseClick(form.Up, Qt::LeftButton);
    QCOMPARE(MessageBox::history().size(), std::size_t(1));
    QVERIFY(MessageBox::history().front().text.contains(QStringLiteral("line 2")));
    QCOMPARE(form.KillGrid->Cells(6, 1), QStringLiteral("1"));
}

QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"

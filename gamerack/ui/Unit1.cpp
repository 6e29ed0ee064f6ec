// SPDX-License-Identifier: GPL-3.0-or-later
#include "gamerack/ui/Unit1.h"

#include "gamerack/core/CommandLine.h"
#include "gamerack/core/ModFolders.h"
#include "gamerack/ui/Look.h"
#include "gamerack/ui/Unit2.h"
#include "gamerack/ui/Unit3.h"
#include "platform/ui/ColouredName.h"
#include "platform/ui/Cp1252.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/PathText.h"
#include "platform/ui/StartDetached.h"
#include "platform/ui/TrayIcon.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <limits>

namespace gamerack::ui {

using suite::ui::MessageBox;
using suite::ui::PathBytes;
using suite::ui::PathText;

namespace {

const QString LocateCaption = QStringLiteral("Locate your quake3.exe or quake2.exe file");
const QString LocateFirstName = QStringLiteral("quake3.exe");
// Where the game's program goes by other names (ioquake3, quake3.x86_64, openarena...), every
// file of the folder is offered as well, so that the engine can be picked.
#ifdef _WIN32
const QString LocateFilter = QStringLiteral("Quake3.exe (quake3.exe);;Quake2.exe (quake2.exe)");
#else
const QString LocateFilter =
    QStringLiteral("Quake3.exe (quake3.exe);;Quake2.exe (quake2.exe);;Program files (*)");
#endif

struct Heading {
    QLabel* Tmain::*member;
    const char* caption;
    int left;
    const char* hint;
};

const Heading Headings[] = {
    {&Tmain::Label3, "Name of mod", 24, "The name of the mod"},
    {&Tmain::Label4, "Execute Command", 168, "This command will be executed"},
    {&Tmain::Label33, "Browse", 347, "Find the directory where the mod is in."},
    {&Tmain::Label5, "Play", 405, "Executes the Execute Command"},
};

// The green frame of the table: left, top, width, height.
const QRect FrameLines[] = {
    {16, 24, 425, 1},  {16, 408, 425, 1}, {24, 56, 409, 1},  {16, 32, 1, 369},
    {440, 32, 1, 369}, {161, 64, 1, 337}, {343, 64, 1, 337}, {399, 64, 1, 337},
};

int RowTop(int n) {
    return 68 + 24 * n;
}

// The store's bytes for a control's text: those it was read with while the control still shows
// them, so that a text in another encoding than the system's (a name from a Windows export, say)
// goes back as it came instead of with its odd bytes replaced.
std::string StoreBytes(const QString& shown, const std::string& read) {
    return shown == PathText(read) ? read : PathBytes(shown);
}

// A description as the game's mod menu shows it, without its colour codes: a text file of the
// game, in its 8-bit code page.
QString ShownDescription(const std::string& description) {
    QString shown;
    for (const suite::ui::NameSegment& segment :
         suite::ui::NameSegments(suite::ui::FromCp1252(description)))
        shown += segment.text;
    return shown;
}

} // namespace

Tmain::Tmain(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint) {
    setWindowTitle(QStringLiteral("Gamerack - Version 1.0"));
    setWindowIcon(GamerackIcon());
    PaintBlack(*this);
    setFixedSize(447, 432);

    for (const QRect& line : FrameLines)
        GreenLine(this, line.x(), line.y(), line.width(), line.height());

    Label1 = new QLabel(QStringLiteral("Q3 Arena Gamerack"), this);
    Label1->setGeometry(152, 8, 145, Label1->sizeHint().height());
    for (const Heading& heading : Headings) {
        QLabel* label =
            PlaceLabel(new QLabel(QString::fromUtf8(heading.caption), this), heading.left, 40);
        label->setToolTip(QString::fromUtf8(heading.hint));
        this->*heading.member = label;
    }

    for (int n = 0; n < SlotCount; ++n) {
        Row& row = rows[static_cast<size_t>(n)];
        row.modname = PlaceLabel(new QLabel(this), 24, RowTop(n));
        row.moddir = new QLineEdit(this);
        row.moddir->setGeometry(168, RowTop(n) - 4, 169, 21);
        row.moddir->setMaxLength(std::numeric_limits<int>::max()); // a command of any length
        FrameOnBlack(*row.moddir);
        row.browse = new LinkLabel(QStringLiteral("Browse"), Green, this);
        row.play = new LinkLabel(QStringLiteral("Play"), Green, this);
        PlaceLabel(row.browse, 347, RowTop(n));
        PlaceLabel(row.play, 405, RowTop(n));
        connect(row.browse, &LinkLabel::clicked, this, [this, n] { browseClick(n); });
        connect(row.play, &LinkLabel::clicked, this, [this, n] { playClick(n); });
        // Fourteen boxes and links read alike: a screen reader tells them apart by their row.
        for (const auto& [control, heading] : {std::pair<QWidget*, QLabel*>{row.moddir, Label4},
                                               {row.browse, Label33},
                                               {row.play, Label5}}) {
            control->setAccessibleName(
                QStringLiteral("%1, row %2").arg(heading->text()).arg(n + 1));
            control->setAccessibleDescription(heading->toolTip());
        }
    }

    setup_label = new LinkLabel(QStringLiteral("Setup"), Qt::white, this);
    PlaceLabel(setup_label, 16, 416);
    about_label = new LinkLabel(QStringLiteral("About"), Qt::white, this);
    about_label->setAlignment(Qt::AlignHCenter);
    about_label->setGeometry(208, 416, 41, about_label->sizeHint().height());
    quit_label = new LinkLabel(QStringLiteral("Quit"), Qt::white, this);
    PlaceLabel(quit_label, 413, 416);
    connect(setup_label, &LinkLabel::clicked, this, &Tmain::setupClick);
    connect(about_label, &LinkLabel::clicked, this, &Tmain::aboutClick);
    connect(quit_label, &LinkLabel::clicked, this, &Tmain::quitClick);

    // The keyboard goes row by row, each row's box, Browse and Play, then the commands below.
    QWidget* previous = nullptr;
    for (const Row& row : rows)
        for (QWidget* control :
             {static_cast<QWidget*>(row.moddir), static_cast<QWidget*>(row.browse),
              static_cast<QWidget*>(row.play)}) {
            if (previous) setTabOrder(previous, control);
            previous = control;
        }
    setTabOrder(previous, setup_label);
    setTabOrder(setup_label, about_label);
    setTabOrder(about_label, quit_label);

    PopupMenu = new QMenu(this);
    Open1 = PopupMenu->addAction(QStringLiteral("Open..."), this, &Tmain::programShow);
    N1 = PopupMenu->addSeparator();
    About1 = PopupMenu->addAction(QStringLiteral("About..."), this, &Tmain::aboutClick);
    Setup1 = PopupMenu->addAction(QStringLiteral("Setup..."), this, &Tmain::setupClick);
    Quit1 = PopupMenu->addAction(QStringLiteral("Quit"), this, &Tmain::quitClick);
    suite::ui::SetDefaultEntry(*PopupMenu, Open1);

    TrayIcon = new suite::ui::TTrayIcon(this);
    TrayIcon->SetIcon(GamerackIcon());
    TrayIcon->PopupMenu = PopupMenu;
    TrayIcon->OnDblClick = [this] { programShow(); };

    addmod = new Taddmod(this);
    about_window = new Tabout_window(this);

    programCreate();
}

Tmain::~Tmain() {
    programDestroy();
}

const TModStore* Tmain::Store() {
    if (!store_) {
        platform::Result<TModStore> opened = TModStore::Create();
        if (!opened) {
            if (!StoreFailed(opened.error())) return nullptr;
            opened = TModStore::Create();
            if (!opened) {
                ShowError(opened.error());
                return nullptr;
            }
        }
        store_.emplace(std::move(*opened));
    }
    return &*store_;
}

// Nothing is stored in a damaged key file, lest the values it still holds be written over; the
// user may keep that file aside, whole, and go on with a new one.
bool Tmain::StoreFailed(const std::string& error) {
    const std::optional<std::string> damage = TModStore::Damage();
    if (!damage) {
        ShowError(error);
        return false;
    }
    const QString question =
        PathText(*damage) + QStringLiteral("\n\nNothing can be stored in a damaged file. Keep this "
                                           "file as it is under a new name, and %1?")
                                .arg(loading_ ? QStringLiteral("start with an empty table")
                                              : QStringLiteral("store this table in a new one"));
    if (MessageBox::show(BoxParent(), QMessageBox::Warning, AppTitle, question,
                         QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
        return false;
    platform::Result<std::string> kept = TModStore::SetDamagedFileAside();
    if (!kept) {
        ShowError(kept.error());
        return false;
    }
    if (!kept->empty())
        MessageBox::show(BoxParent(), QMessageBox::Information, AppTitle,
                         QStringLiteral("The damaged file was kept as %1.").arg(PathText(*kept)));
    return true;
}

void Tmain::ShowError(const std::string& text) {
    MessageBox::show(BoxParent(), QMessageBox::Critical, AppTitle, PathText(text));
}

QWidget* Tmain::BoxParent() {
    return isVisible() ? this : nullptr;
}

// The store keeps its texts as the file system's bytes: a command is a path that must reach the
// file system and the started program unchanged, and names go the same way. A text left as it
// was read goes back with the bytes it came with.
ModTable Tmain::Table() const {
    ModTable table;
    for (size_t n = 0; n < table.size(); ++n)
        table[n] = {StoreBytes(rows[n].modname->text(), read_[n].Name),
                    StoreBytes(rows[n].moddir->text(), read_[n].Command)};
    return table;
}

TableState Tmain::State() const {
    return {y(), x(), Table()};
}

void Tmain::ShowTable(const ModTable& table) {
    for (size_t n = 0; n < table.size(); ++n) {
        rows[n].modname->setText(PathText(table[n].Name));
        rows[n].modname->adjustSize();
        rows[n].moddir->setText(PathText(table[n].Command));
        rows[n].moddir->setCursorPosition(0); // a long command shows its beginning
    }
}

void Tmain::programCreate() {
    loading_ = true;
    Load();
    loading_ = false;
    loaded_ = State();
}

void Tmain::Load() {
    const TModStore* store = Store();
    if (!store) return;
    platform::Result<bool> firstRun = TakeFirstRun(*store);
    if (!firstRun) return ShowError(firstRun.error());
    if (*firstRun) locateGame();

    TrayIcon->AddToTray();
    programHide();

    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    platform::Result<std::int32_t> top =
        store->ReadInteger(TopValue, CentredEdge(screen.height(), frameGeometry().height()));
    if (!top) return ShowError(top.error());
    move(x(), *top);
    platform::Result<std::int32_t> left =
        store->ReadInteger(LeftValue, CentredEdge(screen.width(), frameGeometry().width()));
    if (!left) return ShowError(left.error());
    move(*left, y());

    platform::Status loaded = LoadTable(*store, read_);
    ShowTable(read_);
    if (!loaded) ShowError(loaded.error());
}

void Tmain::programDestroy() {
    const TModStore* store = Store();
    if (!store) return;
    platform::Status saved = SaveTable(*store, State(), loaded_);
    if (!saved && StoreFailed(saved.error())) {
        saved = SaveTable(*store, State(), loaded_);
        if (!saved) ShowError(saved.error());
    }
}

void Tmain::programHide() {
    // The program's task-bar button belongs to its icon: where the icon stands in the
    // notification area, the window keeps no entry of its own. A window can change that only
    // while it is hidden, so this runs before it is shown rather than on every activation.
    const Qt::WindowType kind = TrayIcon->InNotificationArea() ? Qt::Tool : Qt::Window;
    if (isVisible() || windowType() == kind) return;
    setWindowFlags((windowFlags() & ~Qt::WindowType_Mask) | kind);
}

void Tmain::programShow() {
    programHide();
    showNormal();
    raise();
    activateWindow();
}

bool Tmain::locateGame() {
    const QString picked = suite::ui::FileDialog::getOpenFileName(
        this, LocateCaption, setupFileName_.isEmpty() ? LocateFirstName : setupFileName_,
        LocateFilter);
    if (picked.isEmpty()) return false;
    setupFileName_ = picked;
    const TModStore* store = Store();
    if (!store) return false;
    platform::Status written = store->WriteString(GamePathValue, PathBytes(picked));
    if (!written) {
        ShowError(written.error());
        return false;
    }
    return true;
}

void Tmain::browseClick(int n) {
    Row& row = rows[static_cast<size_t>(n)];
    // Only to offer the game's mods; a failure to read the path is told after the dialog.
    platform::Result<std::string> gamePath = ReadGamePath();
    QList<OfferedMod> offered;
    for (const ModFolder& mod : ModFolders(gamePath ? *gamePath : std::string()))
        offered.append({PathText(mod.folder), ShownDescription(mod.description),
                        PathText(mod.where.string())});
    addmod->SetModFolders(offered);

    addmod->exec();
    // The program ended while the dialog was open: its outcome is nobody's answer.
    if (closing_) return;
    if (!addmod->Accepted()) {
        row.moddir->clear();
        return;
    }
    row.modname->setText(addmod->ModName());
    row.modname->adjustSize();
    gamePath = ReadGamePath();
    if (!gamePath) return ShowError(gamePath.error());
    row.moddir->setText(PathText(ComposeCommand(*gamePath, PathBytes(addmod->ModDirName()))));
    row.moddir->setCursorPosition(0);
}

void Tmain::playClick(int n) {
    const QString command = rows[static_cast<size_t>(n)].moddir->text();
    const std::string line = PathBytes(command);
    if (IsEmptyCommand(line)) return;
    const std::optional<ProgramStart> start = SplitCommandLineOnDisk(line);
    QString reason;
    if (!start) {
        reason = QStringLiteral("it names no program file that exists");
    } else {
        QStringList arguments;
        for (const std::string& argument : start->arguments)
            arguments << PathText(argument);
        // The game gets this program's current folder and environment.
        if (suite::ui::StartDetached(PathText(start->program), arguments, QDir::currentPath(),
                                     &reason)) {
            // Only the icon could bring the window back.
            if (n == 0 && TrayIcon->InNotificationArea()) hide();
            return;
        }
    }
    MessageBox::show(this, QMessageBox::Warning, AppTitle,
                     QStringLiteral("Nothing was started: \"%1\": %2.").arg(command, reason));
}

void Tmain::setupClick() {
    locateGame();
}

void Tmain::aboutClick() {
    about_window->exec();
}

void Tmain::quitClick() {
    if (!closing_) close();
}

void Tmain::closeEvent(QCloseEvent* event) {
    closing_ = true;
    event->accept();
    // The table is saved when the window goes, once the event loop has ended.
    QCoreApplication::quit();
}

} // namespace gamerack::ui

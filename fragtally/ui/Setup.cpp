// SPDX-License-Identifier: GPL-3.0-or-later
#include "fragtally/ui/Setup.h"

#include "fragtally/core/GameStore.h"
#include "fragtally/ui/Panel.h"
#include "platform/ui/ColouredName.h"
#include "platform/ui/Cp1252.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/LegacyLayout.h"
#include "platform/ui/PathText.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>

namespace fragtally {

namespace {

using suite::ui::PathBytes;
using suite::ui::PathText;

} // namespace

// Lets the user choose a log folder and a player name and stores both. The folder list leads:
// whatever opens a folder ends in ShowOpenFolder, which sets the drive, the path strip and the
// file list from it, and okClick reads the folder back from that list. The constructor builds the
// controls and opens a first folder; each time the program shows the dialog, FormActivate loads
// the settings and names afresh, so input dropped by Cancel does not come back.
TSetupForm::TSetupForm(std::filesystem::path dataFolder, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      dataFolder_(std::move(dataFolder)), settings_(dataFolder_) {
    setObjectName(QStringLiteral("SetupForm"));
    setWindowTitle(QStringLiteral("Setup"));
    setModal(true);
    setFixedSize(401, 348);
    setFont(suite::ui::LegacyFont(8, true));

    DirBox = new suite::ui::FolderList(this);
    DirBox->setObjectName(QStringLiteral("DirBox"));
    DirBox->setGeometry(8, 8, 201, 193);
    // Carries the user's own moves in the list to the other controls; Open blocks this signal and
    // calls ShowOpenFolder itself.
    connect(DirBox, &suite::ui::FolderList::Changed, this, [this] { ShowOpenFolder(); });

    DriveBox = new suite::ui::DriveList(this);
    DriveBox->setObjectName(QStringLiteral("DriveBox"));
    DriveBox->setGeometry(8, 203, 201, 22);
    connect(DriveBox, &suite::ui::DriveList::Chosen, this,
            [this](const QString& root) { Open(root); });

    FileBox = new suite::ui::FileList({}, this);
    FileBox->setObjectName(QStringLiteral("FileBox"));
    FileBox->setGeometry(216, 8, 177, 217);

    Label1 = new QLabel(QStringLiteral("Directory to parse qconsole.log:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(8, 232, 385, 15);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel1->setGeometry(8, 248, 385, 17);
    LogDir = new QLabel(QStringLiteral("C:\\PROJECTS\\FRAGTALLY"), Panel1);
    LogDir->setObjectName(QStringLiteral("LogDir"));
    LogDir->setTextFormat(Qt::PlainText); // a folder named "A&B" shows its "&"
    LogDir->setGeometry(3, 1, 379, 15);

    Label2 = new QLabel(QStringLiteral("Player Name:"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setGeometry(8, 273, 385, 15);

    // The name field offers the names of the stored games, painted in their colours, and takes
    // any typed text all the same: it is the text box of a drop-down list.
    NameList = new QComboBox(this);
    NameList->setObjectName(QStringLiteral("NameList"));
    NameList->setEditable(true);
    // Without this, Enter in the text box would add the typed text to the offered names.
    NameList->setInsertPolicy(QComboBox::NoInsert);
    NameList->setCompleter(nullptr); // typed text stays as typed, letter case and all
    NameList->setItemDelegate(new suite::ui::ColouredNameDelegate(NameList));
    NameList->setMaxVisibleItems(16);
    NameList->setGeometry(8, 289, 385, 22);
    Edit1 = NameList->lineEdit();
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setText(QStringLiteral("Player"));
    connect(Edit1, &QLineEdit::textChanged, this, &TSetupForm::Edit1Change);

    ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("ok"));
    ok->setGeometry(237, 318, 75, 25);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &TSetupForm::okClick);
    cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("cancel"));
    cancel->setGeometry(318, 318, 75, 25);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    // Must stay last: opening a folder touches DirBox, DriveBox, LogDir and FileBox.
    FormCreate();
}

// Leaves a folder open from the start, so that FormActivate has one to pass to ReadSettings.
void TSetupForm::FormCreate() {
    Open(PathText(FirstLogDirectory(dataFolder_)));
}

// A spontaneous show comes from the window system, as when a minimised window is restored. Loading
// the settings then would throw away what the user has typed or picked.
void TSetupForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous()) FormActivate();
}

// Fills the dialog from the settings file. A failed read is reported, and the dialog then goes on
// with whatever the record holds.
void TSetupForm::FormActivate() {
    SetupRecord record;
    platform::Status read = settings_.ReadSettings(record, OpenLogDirectory());
    if (!read)
        suite::ui::MessageBox::show(this, QMessageBox::Critical, QStringLiteral("fragtally"),
                                    PathText(read.error()));
    OpenStored(PathText(record.LogDirectory));
    // The names must be listed before the text is set: clearing the box empties its text, and the
    // first item added to an empty list becomes the text, so the stored name would be lost.
    ListNames();
    Edit1->setText(suite::ui::FromCp1252(record.PlayerName));
    Edit1->setFocus();
}

// A stored folder that is gone opens the nearest folder above it that still exists, and the
// strip says so: OK would store the folder now open.
void TSetupForm::OpenStored(const QString& stored) {
    // A relative folder counts from the data folder: "../logs" with the data folder C:/tally/data
    // gives C:/tally/logs. An absolute one is only tidied.
    const QString wanted =
        QDir::cleanPath(QDir(PathText(dataFolder_.string())).absoluteFilePath(stored));
    if (QFileInfo(wanted).isDir()) {
        Open(wanted);
        return;
    }
    const QString nearest = suite::ui::FolderList::NearestExisting(wanted);
    // If C:/games/old/logs is wanted and only C:/games is left, this is "old/logs", and the strip
    // names both parts.
    const QString missing = QDir(nearest).relativeFilePath(wanted);
    Open(nearest, QStringLiteral("%1   (%2 not found)")
                      .arg(QDir::toNativeSeparators(nearest), QDir::toNativeSeparators(missing)));
}

// Opening a folder, by the user or the program, shows its drive, its files and its path.
void TSetupForm::Open(const QString& folder, const QString& note) {
    {
        const QSignalBlocker quiet(DirBox); // what the list's Changed does is done below
        DirBox->Open(folder);
    }
    ShowOpenFolder(note);
}

// Brings the other controls in line with DirBox's folder. A note replaces the path, in dark red,
// until a folder is shown without one. It is display only: okClick takes the folder from DirBox,
// not from the strip.
void TSetupForm::ShowOpenFolder(const QString& note) {
    DriveBox->Show(DirBox->Drive());
    LogDir->setText(note.isEmpty() ? QDir::toNativeSeparators(DirBox->Folder()) : note);
    LogDir->setToolTip(LogDir->text());
    QPalette colours = LogDir->palette();
    // The normal colour comes from the dialog's palette, because the label's own may still hold
    // the red of an earlier note.
    colours.setColor(QPalette::WindowText,
                     note.isEmpty() ? palette().color(QPalette::WindowText) : QColor(Qt::darkRed));
    LogDir->setPalette(colours);
    FileBox->SetFolder(DirBox->Folder());
}

// Rebuilds the list under the name rule set last, so SetNameRule takes effect at the next showing.
// If the names can't be read the list stays empty, and a name can still be typed.
void TSetupForm::ListNames() {
    NameList->clear();
    GameStore store(dataFolder_);
    store.SetNameRule(names_);
    platform::Result<std::vector<NameCount>> names = store.PlayerNames();
    if (!names) return; // the main window tells what is wrong with games.dat
    // The most frequent names come first, so of 350 names the 150 rarest are left out.
    const std::size_t shown = std::min(names->size(), MostNames);
    for (std::size_t i = 0; i < shown; ++i) {
        // Painted, "^7Bob" and "Bob" look alike: the tooltip spells the name out, codes and all.
        const QString name = suite::ui::FromCp1252((*names)[i].first);
        NameList->addItem(name);
        NameList->setItemData(NameList->count() - 1, name, Qt::ToolTipRole);
    }
}

// Cuts text over the limit, whether typed, picked or loaded from the settings. The inner setText
// fires textChanged again; that nested call finds the text within the limit and returns, so this
// does not loop. The cursor then goes to the end of the cut text.
void TSetupForm::Edit1Change() {
    if (Edit1->text().size() <= static_cast<qsizetype>(MaxTypedNameLength)) return;
    Edit1->setText(Edit1->text().left(static_cast<qsizetype>(MaxTypedNameLength)));
    Edit1->setCursorPosition(static_cast<int>(MaxTypedNameLength));
}

std::string TSetupForm::OpenLogDirectory() const {
    return PathBytes(QDir::toNativeSeparators(OpenFolder()));
}

// Checks the folder, then writes the settings. Either failure shows its message and returns before
// accept(), so the dialog stays open with the input intact.
void TSetupForm::okClick() {
    SetupRecord record;
    record.LogDirectory = OpenLogDirectory();
    // The name is stored in code page 1252; FormActivate converts it back for the text box.
    record.PlayerName = suite::ui::ToCp1252(Edit1->text());
    if (platform::Status fits = CheckLogDirectory(record.LogDirectory); !fits) {
        suite::ui::MessageBox::show(this, QMessageBox::Warning, QStringLiteral("fragtally"),
                                    PathText(fits.error()));
        return;
    }
    platform::Status written = settings_.WriteSettings(record);
    if (!written) {
        suite::ui::MessageBox::show(this, QMessageBox::Critical, QStringLiteral("fragtally"),
                                    PathText(written.error()));
        return;
    }
    accept();
}

} // namespace fragtally

#include "fragtally/ui/Setup.h"

#include "fragtally/ui/Panel.h"
#include "platform/ui/Cp1252.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FileNames.h"
#include "platform/ui/LegacyLayout.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QSortFilterProxyModel>
#include <QStorageInfo>
#include <QTimer>

namespace fragtally {

using suite::ui::PathBytes;
using suite::ui::PathText;

namespace {

bool IsWithin(const QString& path, const QString& folder) {
    if (path == folder) return true;
    const QString prefix = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    return path.startsWith(prefix);
}

} // namespace

// The folders of one drive, the drive's root the single top entry, the open folder marked.
class FolderModel : public QSortFilterProxyModel {
public:
    explicit FolderModel(QObject* parent) : QSortFilterProxyModel(parent) {
        files_ = new QFileSystemModel(this);
        files_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::Drives);
        files_->setReadOnly(true);
        setSourceModel(files_);
    }

    void SetDrive(const QString& root) {
        root_ = root;
        files_->setRootPath(root);
        invalidateFilter();
    }

    void SetOpen(const QString& folder) {
        const QModelIndex before = Index(open_);
        open_ = folder;
        if (before.isValid()) emit dataChanged(before, before);
        const QModelIndex now = Index(open_);
        if (now.isValid()) emit dataChanged(now, now);
    }

    QModelIndex Index(const QString& path) const {
        return path.isEmpty() ? QModelIndex() : mapFromSource(files_->index(path));
    }
    QString Path(const QModelIndex& index) const { return files_->filePath(mapToSource(index)); }

    QVariant data(const QModelIndex& index, int role) const override {
        if (index.column() == 0 && role == Qt::DecorationRole)
            return QApplication::style()->standardIcon(
                Path(index) == open_ ? QStyle::SP_DirOpenIcon : QStyle::SP_DirClosedIcon);
        if (index.column() == 0 && role == Qt::FontRole && Path(index) == open_) {
            QFont font = QApplication::font();
            font.setBold(true);
            font.setUnderline(true);
            return font;
        }
        return QSortFilterProxyModel::data(index, role);
    }

protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override {
        if (root_.isEmpty()) return false;
        const QString path = files_->filePath(files_->index(row, 0, parent));
        return IsWithin(path, root_) || IsWithin(root_, path);
    }

private:
    QFileSystemModel* files_;
    QString root_;
    QString open_;
};

void FolderTree::keyPressEvent(QKeyEvent* event) {
    emit Touched();
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Enter opens the highlighted folder and goes no further: it must not press OK as well.
        if (currentIndex().isValid()) emit OpenRequested(currentIndex());
        event->accept();
        return;
    }
    QTreeView::keyPressEvent(event);
}

void FolderTree::mousePressEvent(QMouseEvent* event) {
    emit Touched();
    QTreeView::mousePressEvent(event);
}

void FolderTree::wheelEvent(QWheelEvent* event) {
    emit Touched();
    QTreeView::wheelEvent(event);
}

void FolderTree::mouseDoubleClickEvent(QMouseEvent* event) {
    const QModelIndex index = indexAt(event->position().toPoint());
    QTreeView::mouseDoubleClickEvent(event);
    if (index.isValid()) emit OpenRequested(index);
}

TSetupForm::TSetupForm(std::filesystem::path dataFolder, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      dataFolder_(std::move(dataFolder)), settings_(dataFolder_) {
    setObjectName(QStringLiteral("SetupForm"));
    setWindowTitle(QStringLiteral("Setup"));
    setModal(true);
    setFixedSize(401, 348);
    setFont(suite::ui::LegacyFont(8, true));

    folders_ = new FolderModel(this);
    DirBox = new FolderTree(this);
    DirBox->setObjectName(QStringLiteral("DirBox"));
    DirBox->setModel(folders_);
    DirBox->setHeaderHidden(true);
    for (int c = 1; c < folders_->columnCount(); ++c)
        DirBox->hideColumn(c);
    DirBox->setExpandsOnDoubleClick(false);
    DirBox->setAnimated(false);
    DirBox->setUniformRowHeights(true);
    DirBox->setIndentation(12);
    DirBox->setGeometry(8, 8, 201, 193);
    connect(DirBox, &FolderTree::OpenRequested, this,
            [this](const QModelIndex& index) { Open(folders_->Path(index)); });
    // The folders are read in the background and arrive in batches, each moving the rows below
    // it; the open folder is brought back into view after each, until the user takes the list
    // in hand.
    revealTimer_ = new QTimer(this);
    revealTimer_->setSingleShot(true);
    revealTimer_->setInterval(0);
    connect(revealTimer_, &QTimer::timeout, this, &TSetupForm::Reveal);
    connect(DirBox, &FolderTree::Touched, this, [this] { revealing_ = false; });
    auto moved = [this] {
        if (revealing_) revealTimer_->start();
    };
    connect(folders_, &QAbstractItemModel::rowsInserted, this, moved);
    connect(folders_, &QAbstractItemModel::layoutChanged, this, moved);

    DriveBox = new QComboBox(this);
    DriveBox->setObjectName(QStringLiteral("DriveBox"));
    DriveBox->setGeometry(8, 203, 201, 22);
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        // Snap packages mount read-only images by the dozen; nobody keeps a log there.
        if (!volume.isValid() || !volume.isReady() || !QFileInfo(volume.rootPath()).isDir() ||
            volume.fileSystemType() == "squashfs")
            continue;
        QString label = volume.rootPath();
        if (!volume.name().isEmpty()) label += QStringLiteral(" [%1]").arg(volume.name());
        DriveBox->addItem(label, volume.rootPath());
    }
    connect(DriveBox, &QComboBox::activated, this,
            [this](int item) { Open(DriveBox->itemData(item).toString()); });

    FileBox = new QListWidget(this);
    FileBox->setObjectName(QStringLiteral("FileBox"));
    FileBox->setSelectionMode(QAbstractItemView::SingleSelection);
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

    Edit1 = new QLineEdit(QStringLiteral("Player"), this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setGeometry(8, 289, 385, 22);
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

    FormCreate();
}

void TSetupForm::FormCreate() {
    Open(PathText(dataFolder_.string()));
}

QModelIndex TSetupForm::FolderIndex(const QString& path) const {
    return folders_->Index(QDir::cleanPath(path));
}

void TSetupForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous()) FormActivate();
}

void TSetupForm::FormActivate() {
    SetupRecord record;
    platform::Status read = settings_.ReadSettings(record, PathBytes(openFolder_));
    if (!read)
        suite::ui::MessageBox::show(this, QMessageBox::Critical, QStringLiteral("fragtally"),
                                    PathText(read.error()));
    OpenStored(PathText(record.LogDirectory));
    Edit1->setText(suite::ui::FromCp1252(record.PlayerName));
    Edit1->setFocus();
}

// A stored folder that is gone opens the nearest folder above it that still exists, and the
// strip says so: OK would store the folder now open.
void TSetupForm::OpenStored(const QString& stored) {
    const QString wanted =
        QDir::cleanPath(QDir(PathText(dataFolder_.string())).absoluteFilePath(stored));
    if (QFileInfo(wanted).isDir()) {
        Open(wanted);
        return;
    }
    QString nearest = openFolder_;
    for (QString up = QFileInfo(wanted).path(); !up.isEmpty(); up = QFileInfo(up).path()) {
        if (QFileInfo(up).isDir()) {
            nearest = up;
            break;
        }
        if (QFileInfo(up).path() == up) break;
    }
    const QString missing = QDir(nearest).relativeFilePath(wanted);
    Open(nearest, QStringLiteral("%1   (%2 not found)")
                      .arg(QDir::toNativeSeparators(nearest), QDir::toNativeSeparators(missing)));
}

void TSetupForm::Open(const QString& folder, const QString& note) {
    openFolder_ = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    QString root = QStorageInfo(openFolder_).rootPath();
    if (root.isEmpty()) root = QDir::rootPath();
    ShowDrive(root);
    folders_->SetOpen(openFolder_);
    DirBox->setCurrentIndex(folders_->Index(openFolder_));
    revealing_ = true;
    Reveal();
    LogDir->setText(note.isEmpty() ? QDir::toNativeSeparators(openFolder_) : note);
    LogDir->setToolTip(LogDir->text());
    QPalette colours = LogDir->palette();
    colours.setColor(QPalette::WindowText,
                     note.isEmpty() ? palette().color(QPalette::WindowText) : QColor(Qt::darkRed));
    LogDir->setPalette(colours);
    ListFiles(openFolder_);
}

void TSetupForm::Reveal() {
    const QModelIndex index = folders_->Index(openFolder_);
    for (QModelIndex up = index; up.isValid(); up = up.parent())
        DirBox->expand(up);
    DirBox->scrollTo(index, QAbstractItemView::PositionAtCenter);
}

void TSetupForm::ShowDrive(const QString& root) {
    if (root != drive_) {
        drive_ = root;
        folders_->SetDrive(root);
        DirBox->setRootIndex(folders_->Index(root).parent());
    }
    int item = DriveBox->findData(root);
    if (item < 0) {
        DriveBox->addItem(root, root);
        item = DriveBox->count() - 1;
    }
    DriveBox->setCurrentIndex(item);
}

void TSetupForm::ListFiles(const QString& folder) {
    FileBox->clear();
    const QIcon icon = style()->standardIcon(QStyle::SP_FileIcon);
    for (const QFileInfo& file :
         QDir(folder).entryInfoList(QDir::Files, QDir::Name | QDir::IgnoreCase))
        FileBox->addItem(new QListWidgetItem(icon, file.fileName()));
}

void TSetupForm::Edit1Change() {
    if (Edit1->text().size() <= static_cast<qsizetype>(MaxTypedNameLength)) return;
    Edit1->setText(Edit1->text().left(static_cast<qsizetype>(MaxTypedNameLength)));
    Edit1->setCursorPosition(static_cast<int>(MaxTypedNameLength));
}

void TSetupForm::okClick() {
    SetupRecord record;
    record.LogDirectory = PathBytes(QDir::toNativeSeparators(openFolder_));
    record.PlayerName = suite::ui::ToCp1252(Edit1->text());
    if (record.LogDirectory.size() > MaxLogDirectoryLength) {
        suite::ui::MessageBox::show(
            this, QMessageBox::Warning, QStringLiteral("fragtally"),
            QStringLiteral("The folder path is longer than %1 characters and cannot be "
                           "stored:\n%2\nPlease choose a folder with a shorter path.")
                .arg(MaxLogDirectoryLength)
                .arg(QDir::toNativeSeparators(openFolder_)));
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

// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/FolderLists.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QKeyEvent>
#include <QSortFilterProxyModel>
#include <QStorageInfo>
#include <QStyle>
#include <QTimer>

namespace suite::ui {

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

FolderList::FolderList(QWidget* parent) : QTreeView(parent) {
    folders_ = new FolderModel(this);
    setModel(folders_);
    setHeaderHidden(true);
    for (int c = 1; c < folders_->columnCount(); ++c)
        hideColumn(c);
    setExpandsOnDoubleClick(false);
    setAnimated(false);
    setUniformRowHeights(true);
    setIndentation(12);
    // The folders are read in the background and arrive in batches, each moving the rows below
    // it; the open folder is brought back into view after each, until the user takes the list
    // in hand.
    revealTimer_ = new QTimer(this);
    revealTimer_->setSingleShot(true);
    revealTimer_->setInterval(0);
    connect(revealTimer_, &QTimer::timeout, this, &FolderList::Reveal);
    auto moved = [this] {
        if (revealing_) revealTimer_->start();
    };
    connect(folders_, &QAbstractItemModel::rowsInserted, this, moved);
    connect(folders_, &QAbstractItemModel::layoutChanged, this, moved);
}

void FolderList::Open(const QString& folder) {
    open_ = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    const QString root = DriveList::DriveOf(open_);
    if (root != drive_) {
        drive_ = root;
        folders_->SetDrive(root);
        setRootIndex(folders_->Index(root).parent());
    }
    folders_->SetOpen(open_);
    setCurrentIndex(folders_->Index(open_));
    revealing_ = true;
    Reveal();
    emit Changed(open_);
}

QModelIndex FolderList::IndexOf(const QString& path) const {
    return folders_->Index(QDir::cleanPath(path));
}

QString FolderList::NearestExisting(const QString& path) {
    QString folder = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    while (!QFileInfo(folder).isDir()) {
        const QString up = QFileInfo(folder).path();
        if (up == folder) break;
        folder = up;
    }
    return folder;
}

void FolderList::Reveal() {
    const QModelIndex index = folders_->Index(open_);
    for (QModelIndex up = index; up.isValid(); up = up.parent())
        expand(up);
    scrollTo(index, QAbstractItemView::PositionAtCenter);
}

void FolderList::keyPressEvent(QKeyEvent* event) {
    revealing_ = false;
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Enter opens the highlighted folder and goes no further: it must not press a default
        // button as well.
        if (currentIndex().isValid()) Open(folders_->Path(currentIndex()));
        event->accept();
        return;
    }
    QTreeView::keyPressEvent(event);
}

void FolderList::mousePressEvent(QMouseEvent* event) {
    revealing_ = false;
    QTreeView::mousePressEvent(event);
}

void FolderList::wheelEvent(QWheelEvent* event) {
    revealing_ = false;
    QTreeView::wheelEvent(event);
}

void FolderList::mouseDoubleClickEvent(QMouseEvent* event) {
    const QModelIndex index = indexAt(event->position().toPoint());
    QTreeView::mouseDoubleClickEvent(event);
    if (index.isValid()) Open(folders_->Path(index));
}

DriveList::DriveList(QWidget* parent) : QComboBox(parent) {
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        // Snap packages mount read-only images by the dozen; nobody keeps their files there.
        if (!volume.isValid() || !volume.isReady() || !QFileInfo(volume.rootPath()).isDir() ||
            volume.fileSystemType() == "squashfs")
            continue;
        QString label = volume.rootPath();
        if (!volume.name().isEmpty()) label += QStringLiteral(" [%1]").arg(volume.name());
        addItem(label, volume.rootPath());
    }
    connect(this, &QComboBox::activated, this,
            [this](int item) { emit Chosen(itemData(item).toString()); });
}

void DriveList::Show(const QString& root) {
    int item = findData(root);
    if (item < 0) {
        addItem(root, root);
        item = count() - 1;
    }
    setCurrentIndex(item);
}

QString DriveList::DriveOf(const QString& path) {
    const QString root = QStorageInfo(path).rootPath();
    return root.isEmpty() ? QDir::rootPath() : root;
}

FileList::FileList(QStringList patterns, QWidget* parent)
    : QListWidget(parent), patterns_(std::move(patterns)) {
    setSelectionMode(QAbstractItemView::SingleSelection);
}

void FileList::SetFolder(const QString& folder) {
    folder_ = folder;
    clear();
    const QIcon icon = style()->standardIcon(QStyle::SP_FileIcon);
    // Name filters match without regard to letter case unless told otherwise.
    for (const QFileInfo& file :
         QDir(folder).entryInfoList(patterns_, QDir::Files, QDir::Name | QDir::IgnoreCase))
        addItem(new QListWidgetItem(icon, file.fileName()));
}

QString FileList::SelectedName() const {
    const QList<QListWidgetItem*> selected = selectedItems();
    return selected.isEmpty() ? QString() : selected.front()->text();
}

} // namespace suite::ui

// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/FolderLists.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QKeyEvent>
#include <QScrollBar>
#include <QStorageInfo>
#include <QStyle>
#include <QStyledItemDelegate>

namespace suite::ui {

namespace {

// Provides the lists of a folder chooser: folders, drives and files. FolderList::Open sets the
// open folder and its drive, moves the watch there, has Fill build the rows and emits Changed;
// Enter or a double click on a row leads back to Open. Each row keeps its full path and its depth
// under these roles, and lookups and drawing read those instead of the shown text.
constexpr int PathRole = Qt::UserRole;
constexpr int DepthRole = Qt::UserRole + 1;
// Small, so that deep folders keep room for their names; a name wider than the list scrolls.
constexpr int IndentPerLevel = 8;

// Each folder drawn indented by its depth below the drive's root.
class IndentedFolders : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Moves only the left edge, so a row at depth 3 starts 24 pixels in and still ends where the
    // others do.
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem indented(option);
        indented.rect.setLeft(option.rect.left() + Indent(index));
        QStyledItemDelegate::paint(painter, indented, index);
    }

    // Must add the same indent that paint() uses, or the ends of deep names would lie outside the
    // range that can be scrolled to.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return QStyledItemDelegate::sizeHint(option, index) + QSize(Indent(index), 0);
    }

private:
    static int Indent(const QModelIndex& index) {
        return index.data(DepthRole).toInt() * IndentPerLevel;
    }
};

} // namespace

FolderList::FolderList(QWidget* parent) : QListWidget(parent) {
    setItemDelegate(new IndentedFolders(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setTextElideMode(Qt::ElideNone);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setUniformItemSizes(false);
    watcher_ = new QFileSystemWatcher(this);
    // Also fires when plain files come or go in the folder, so Fill may run without any folder
    // having changed.
    connect(watcher_, &QFileSystemWatcher::directoryChanged, this, &FolderList::Fill);
}

void FolderList::Open(const QString& folder) {
    // Fill compares paths as strings, so the path is made absolute and clean first: "/srv/a/../b/"
    // becomes "/srv/b".
    open_ = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    drive_ = DriveList::DriveOf(open_);
    // Only the open folder is watched, so the old watch goes first. The test is there because
    // removePaths warns about an empty list.
    if (!watcher_->directories().isEmpty()) watcher_->removePaths(watcher_->directories());
    if (QFileInfo(open_).isDir()) watcher_->addPath(open_);
    clear(); // a new folder starts highlighted on itself
    Fill();
    emit Changed(open_);
}

// The chain from the drive's root down to the open folder, then the folders in it. Filled again
// when a folder comes or goes in the open folder, the highlight and the scrolling kept.
void FolderList::Fill() {
    // These three are read before clear() deletes the rows. After Open the list is already empty,
    // so the highlight falls on the open folder and `again` is false.
    const QString highlighted = currentItem() ? PathOf(currentItem()) : open_;
    const bool again = count() > 0;
    const int scrolled = verticalScrollBar()->value();
    clear();

    // For drive "/" and folder "/srv/b" the relative path "srv/b" gives the chain "/", "/srv",
    // "/srv/b". If the drive's root itself is open, the relative path is "." and the chain is the
    // root alone.
    QStringList chain{drive_};
    for (const QString& name :
         QDir(drive_).relativeFilePath(open_).split(QLatin1Char('/'), Qt::SkipEmptyParts))
        if (name != QLatin1String(".")) chain << QDir(chain.last()).filePath(name);
    QStringList paths = chain;
    QDir opened(open_);
    for (const QString& name : opened.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                                                QDir::Name | QDir::IgnoreCase))
        paths << opened.filePath(name);

    const QIcon open = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closed = style()->standardIcon(QStyle::SP_DirClosedIcon);
    for (qsizetype row = 0; row < paths.size(); ++row) {
        const QString& path = paths[row];
        const bool inChain = row < chain.size();
        // The first row shows its whole path, since a root such as "/" has no file name to show.
        auto* item =
            new QListWidgetItem(inChain ? open : closed, row == 0 ? QDir::toNativeSeparators(path)
                                                                  : QFileInfo(path).fileName());
        item->setData(PathRole, path);
        // With a chain of three, its rows get depths 0, 1 and 2, and every folder after them gets
        // 3, one step below the open folder.
        item->setData(DepthRole, static_cast<int>(std::min(row, chain.size())));
        item->setToolTip(QDir::toNativeSeparators(path));
        if (path == open_) {
            QFont bold = font();
            bold.setBold(true);
            item->setFont(bold);
        }
        addItem(item);
    }

    // The open folder ends the chain; it takes the highlight if the folder highlighted before is
    // gone.
    QListWidgetItem* current = item(static_cast<int>(chain.size() - 1));
    for (int row = 0; row < count(); ++row)
        if (PathOf(item(row)) == highlighted) current = item(row);
    setCurrentItem(current);
    if (again)
        verticalScrollBar()->setValue(scrolled);
    else
        scrollToItem(item(static_cast<int>(chain.size() - 1)), PositionAtCenter);
}

QString FolderList::PathOf(const QListWidgetItem* item) const {
    return item->data(PathRole).toString();
}

// Gives an invalid index when no row holds the path.
QModelIndex FolderList::IndexOf(const QString& path) const {
    const QString clean = QDir::cleanPath(path);
    for (int row = 0; row < count(); ++row)
        if (PathOf(item(row)) == clean) return indexFromItem(item(row));
    return {};
}

// Climbs until a folder exists: for "/data/a/b" with only "/data" present it tries "/data/a", then
// "/data". A root is its own parent, which ends the loop even when that root does not exist.
QString FolderList::NearestExisting(const QString& path) {
    QString folder = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    while (!QFileInfo(folder).isDir()) {
        const QString up = QFileInfo(folder).path();
        if (up == folder) break;
        folder = up;
    }
    return folder;
}

void FolderList::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Enter opens the highlighted folder and goes no further: it must not press a default
        // button as well.
        if (currentItem()) Open(PathOf(currentItem()));
        event->accept();
        return;
    }
    QListWidget::keyPressEvent(event);
}

void FolderList::mouseDoubleClickEvent(QMouseEvent* event) {
    // Looked up first and opened last: Open deletes all rows, so the base class must be done with
    // them by then. It is null when the click hit no row.
    QListWidgetItem* clicked = itemAt(event->position().toPoint());
    QListWidget::mouseDoubleClickEvent(event);
    if (clicked) Open(PathOf(clicked));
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
    // activated comes only from the user's choice, not from setCurrentIndex, so Show does not emit
    // Chosen.
    connect(this, &QComboBox::activated, this,
            [this](int item) { emit Chosen(itemData(item).toString()); });
}

void DriveList::AddPlace(const QString& folder, const QString& label) {
    if (findData(folder) < 0) addItem(label, folder);
}

// Adds a root that is not listed, such as a volume mounted after the list was built, so there is
// always an item to select.
void DriveList::Show(const QString& root) {
    int item = findData(root);
    if (item < 0) {
        addItem(root, root);
        item = count() - 1;
    }
    setCurrentIndex(item);
}

// QStorageInfo has no root for a path that does not exist; the system's root then stands in, so
// the result is not empty.
QString DriveList::DriveOf(const QString& path) {
    const QString root = QStorageInfo(path).rootPath();
    return root.isEmpty() ? QDir::rootPath() : root;
}

FileList::FileList(QStringList patterns, QWidget* parent)
    : QListWidget(parent), patterns_(std::move(patterns)) {
    setSelectionMode(QAbstractItemView::SingleSelection);
}

// An empty pattern list lets every file through. Hidden files are left out, unlike the hidden
// folders in FolderList.
void FileList::SetFolder(const QString& folder) {
    folder_ = folder;
    clear();
    const QIcon icon = style()->standardIcon(QStyle::SP_FileIcon);
    // Name filters match without regard to letter case unless told otherwise.
    for (const QFileInfo& file :
         QDir(folder).entryInfoList(patterns_, QDir::Files, QDir::Name | QDir::IgnoreCase))
        addItem(new QListWidgetItem(icon, file.fileName()));
}

// Gives the bare file name without its folder, or an empty string when nothing is selected.
QString FileList::SelectedName() const {
    const QList<QListWidgetItem*> selected = selectedItems();
    return selected.isEmpty() ? QString() : selected.front()->text();
}

} // namespace suite::ui

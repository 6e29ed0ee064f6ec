// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The drive, folder and file lists of the Windows forms: a drive is a mounted volume; the folder
// list shows one folder, the chain of folders from its drive's root down to it and the folders in
// it, nothing else; the file list shows the files of one folder.

#include <QComboBox>
#include <QListWidget>
#include <QString>
#include <QStringList>

class QFileSystemWatcher;

namespace suite::ui {

// A folder list in which only an opened folder counts: a double click or Enter opens a folder, a
// single click only highlights it. A folder that comes or goes in the open folder shows at once;
// nothing elsewhere on the drive moves a row.
class FolderList : public QListWidget {
    Q_OBJECT
public:
    explicit FolderList(QWidget* parent = nullptr);

    // Opens `folder` (made absolute and clean), showing its drive; the folder need not exist.
    void Open(const QString& folder);
    // The open folder, not one that is only highlighted.
    const QString& Folder() const { return open_; }
    // The root of the drive shown.
    const QString& Drive() const { return drive_; }
    // The list's entry for a folder, for whoever wants to point at it; none when it is not shown.
    QModelIndex IndexOf(const QString& path) const;

    // `path` if it is a folder, else the nearest folder above it that exists.
    static QString NearestExisting(const QString& path);

signals:
    void Changed(const QString& folder); // the open folder changed, by the user or the program

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void Fill();
    QString PathOf(const QListWidgetItem* item) const;

    QFileSystemWatcher* watcher_;
    QString open_;
    QString drive_;
};

// The machine's drives: its mounted volumes, each by its root folder.
class DriveList : public QComboBox {
    Q_OBJECT
public:
    explicit DriveList(QWidget* parent = nullptr);

    // Shows the drive whose root is `root`, adding it when the list lacks it.
    void Show(const QString& root);
    // Offers `folder` after the drives under `label`: chosen, it opens as a drive's root would.
    void AddPlace(const QString& folder, const QString& label);
    QString Drive() const { return currentData().toString(); }

    // The root of the volume that holds `path`.
    static QString DriveOf(const QString& path);

signals:
    void Chosen(const QString& root); // the user chose a drive
};

// The files of one folder whose names match `patterns` ("*.tga"; letter case does not count),
// or all of them when there are none.
class FileList : public QListWidget {
    Q_OBJECT
public:
    explicit FileList(QStringList patterns = {}, QWidget* parent = nullptr);

    void SetFolder(const QString& folder);
    const QString& Folder() const { return folder_; }
    // The selected file's name, or empty when none is selected.
    QString SelectedName() const;

private:
    QStringList patterns_;
    QString folder_;
};

} // namespace suite::ui

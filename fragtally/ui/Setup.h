#pragma once
// The setup dialog: the folder to read qconsole.log from and the player to single out, kept in
// fragtally.ini in the data folder.

#include "fragtally/core/Setup.h"

#include <QDialog>
#include <QString>
#include <QTreeView>
#include <filesystem>
#include <string>
#include <string_view>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTimer;

namespace fragtally {

class FolderModel;

// A folder list in which only an opened folder counts: a double click or Enter opens, a single
// click only highlights.
class FolderTree : public QTreeView {
    Q_OBJECT
public:
    using QTreeView::QTreeView;

signals:
    void OpenRequested(const QModelIndex& index);
    void Touched(); // the user clicked, typed or scrolled in the list

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
};

class TSetupForm : public QDialog {
    Q_OBJECT
public:
    explicit TSetupForm(std::filesystem::path dataFolder, QWidget* parent = nullptr);

    FolderTree* DirBox;
    QComboBox* DriveBox;
    QListWidget* FileBox;
    QLabel* Label1;
    QFrame* Panel1;
    QLabel* LogDir;
    QLabel* Label2;
    QLineEdit* Edit1;
    QPushButton* ok;
    QPushButton* cancel;

    // The folder open in DirBox (not one that is only highlighted).
    const QString& OpenFolder() const { return openFolder_; }
    // DirBox's entry for a folder, for whoever wants to point at it.
    QModelIndex FolderIndex(const QString& path) const;

    void FormCreate();
    void FormActivate();
    void okClick();
    void Edit1Change();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Open(const QString& folder, const QString& note = {});
    void OpenStored(const QString& stored);
    void Reveal();
    void ShowDrive(const QString& root);
    void ListFiles(const QString& folder);

    std::filesystem::path dataFolder_;
    SettingsFile settings_;
    FolderModel* folders_;
    QString openFolder_;
    QString drive_;
    QTimer* revealTimer_;
    bool revealing_ = false;
};

} // namespace fragtally

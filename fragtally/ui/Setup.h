// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The setup dialog: the folder to read qconsole.log from and the player to single out, kept in
// fragtally.ini in the data folder.

#include "fragtally/core/NameRule.h"
#include "fragtally/core/Setup.h"
#include "platform/ui/FolderLists.h"

#include <QDialog>
#include <QString>
#include <filesystem>
#include <string>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace fragtally {

class TSetupForm : public QDialog {
    Q_OBJECT
public:
    explicit TSetupForm(std::filesystem::path dataFolder, QWidget* parent = nullptr);

    suite::ui::FolderList* DirBox;
    suite::ui::DriveList* DriveBox;
    suite::ui::FileList* FileBox;
    QLabel* Label1;
    QFrame* Panel1;
    QLabel* LogDir;
    QLabel* Label2;
    QComboBox* NameList; // the names of the stored games, the most frequent first
    QLineEdit* Edit1;    // NameList's text box
    QPushButton* ok;
    QPushButton* cancel;

    // The folder open in DirBox (not one that is only highlighted).
    const QString& OpenFolder() const { return DirBox->Folder(); }
    // The same as the settings keep it: the file system's bytes, with the system's separators.
    std::string OpenLogDirectory() const;
    // Which names are one player's, for the names NameList offers.
    void SetNameRule(NameRule rule) { names_ = std::move(rule); }
    // DirBox's entry for a folder, for whoever wants to point at it.
    QModelIndex FolderIndex(const QString& path) const { return DirBox->IndexOf(path); }

    void FormCreate();
    void FormActivate();
    void okClick();
    void Edit1Change();

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The names the drop-down offers at most.
    static constexpr std::size_t MostNames = 200;

    void ListNames();
    void Open(const QString& folder, const QString& note = {});
    void ShowOpenFolder(const QString& note = {});
    void OpenStored(const QString& stored);

    std::filesystem::path dataFolder_;
    SettingsFile settings_;
    NameRule names_;
};

} // namespace fragtally

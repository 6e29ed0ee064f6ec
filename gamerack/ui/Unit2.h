// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The add-mod dialog: a name for the mod and the name of its folder, which the row's command
// gets behind " +set game ". Made once and used for every Browse; its outcome, the accepted
// flag, lives as long as the dialog: set at first, cleared by Cancel and by Ok with an empty
// folder, set by Ok with a folder, and left as it was by the close box.

#include <QDialog>
#include <QStringList>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace gamerack::ui {

class Taddmod : public QDialog {
    Q_OBJECT
public:
    explicit Taddmod(QWidget* parent = nullptr);

    QLabel* modnameLabel;
    QLineEdit* modnameEdit;
    QLabel* Label1;
    // Any folder name may be typed; the mods found beside baseq3 are offered in its list.
    QComboBox* moddirnameEdit;
    QPushButton* okButton;
    QPushButton* cancelButton;

    // The accepted flag (the invisible label `enable` of the original form).
    bool Accepted() const { return enable_; }
    QString ModName() const;
    QString ModDirName() const;
    void SetModFolders(const QStringList& folders);

    void addmodCreate();
    void okclick();
    void cancelClick();

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool enable_ = true;
};

} // namespace gamerack::ui

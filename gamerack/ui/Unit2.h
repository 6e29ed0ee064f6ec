// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The add-mod dialog: a name for the mod and the name of its folder, which the row's command
// gets behind the words that load a mod. Made once and used for every Browse; its outcome, the
// accepted flag, lives as long as the dialog: set at first, cleared by Cancel and by Ok with an
// empty folder, set by Ok with a folder, and left as it was by the close box.

#include <QDialog>
#include <QList>
#include <QString>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace gamerack::ui {

// A mod the folder field offers: the folder's name, the text the game's mod menu shows for it
// (empty where it has none) and where it was found.
struct OfferedMod {
    QString folder;
    QString description;
    QString where;
};

class Taddmod : public QDialog {
    Q_OBJECT
public:
    explicit Taddmod(QWidget* parent = nullptr);

    QLabel* modnameLabel;
    QLineEdit* modnameEdit;
    QLabel* Label1;
    // Any folder name may be typed and is kept as typed; the player's mods are offered in its
    // list, and one picked from it puts its folder's name into the field.
    QComboBox* moddirnameEdit;
    QPushButton* okButton;
    QPushButton* cancelButton;

    // The accepted flag (the invisible label `enable` of the original form).
    bool Accepted() const { return enable_; }
    QString ModName() const;
    QString ModDirName() const;
    void SetModFolders(const QList<OfferedMod>& mods);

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

// SPDX-License-Identifier: GPL-3.0-or-later
#include "gamerack/ui/Unit2.h"

#include "gamerack/ui/Look.h"

#include <QAbstractListModel>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace gamerack::ui {

namespace {

const QString FolderHint = QStringLiteral("ect. action or lithium");

// The offered mods as the folder field's list: the list shows each with its description, and an
// editable box puts a row's edit text, the folder's bare name, into its field.
class OfferedMods : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    void Set(const QList<OfferedMod>& mods) {
        beginResetModel();
        mods_ = mods;
        endResetModel();
    }
    int rowCount(const QModelIndex& parent) const override {
        return parent.isValid() ? 0 : static_cast<int>(mods_.size());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= mods_.size()) return {};
        const OfferedMod& mod = mods_[index.row()];
        switch (role) {
        case Qt::DisplayRole:
            return mod.description.isEmpty()
                       ? mod.folder
                       : QStringLiteral("%1 (%2)").arg(mod.description, mod.folder);
        case Qt::EditRole:
            return mod.folder;
        case Qt::ToolTipRole:
            return mod.where;
        default:
            return {};
        }
    }

private:
    QList<OfferedMod> mods_;
};

} // namespace

Taddmod::Taddmod(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint) {
    setWindowTitle(QStringLiteral("Gamerack - Add mod..."));
    PaintBlack(*this);
    setFixedSize(450, 111);
    move(485, 161);

    GreenLine(this, 11, 16, 430, 1);
    GreenLine(this, 11, 80, 430, 1);
    GreenLine(this, 11, 24, 1, 49);
    GreenLine(this, 440, 24, 1, 49);

    modnameLabel =
        PlaceLabel(new QLabel(QStringLiteral("What should I call this mod:"), this), 16, 27);
    modnameEdit = new QLineEdit(this);
    modnameEdit->setGeometry(208, 24, 225, 21);
    Label1 = PlaceLabel(new QLabel(QStringLiteral("The mods dirrectory name:"), this), 16, 54);
    Label1->setToolTip(FolderHint);
    moddirnameEdit = new QComboBox(this);
    moddirnameEdit->setEditable(true);
    moddirnameEdit->setModel(new OfferedMods(moddirnameEdit));
    moddirnameEdit->setInsertPolicy(QComboBox::NoInsert);
    // The list only offers: a completion would turn a typed "osp" into "osp2" unasked.
    moddirnameEdit->setCompleter(nullptr);
    moddirnameEdit->setGeometry(208, 52, 225, 21);
    moddirnameEdit->setToolTip(FolderHint);
    FrameOnBlack(*modnameEdit);
    FrameOnBlack(*moddirnameEdit);
    // The labels name their fields, for screen readers too.
    modnameLabel->setBuddy(modnameEdit);
    Label1->setBuddy(moddirnameEdit);

    okButton = new QPushButton(QStringLiteral("Ok"), this);
    okButton->setGeometry(176, 85, 57, 22);
    cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    cancelButton->setGeometry(240, 85, 57, 22);
    for (QPushButton* button : {okButton, cancelButton}) {
        // Neither is the default or the cancel button: Enter and Escape alone do nothing.
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    connect(okButton, &QPushButton::clicked, this, &Taddmod::okclick);
    connect(cancelButton, &QPushButton::clicked, this, &Taddmod::cancelClick);

    setTabOrder(okButton, cancelButton);
    setTabOrder(cancelButton, modnameEdit);
    setTabOrder(modnameEdit, moddirnameEdit);
}

QString Taddmod::ModName() const {
    return modnameEdit->text();
}

QString Taddmod::ModDirName() const {
    return moddirnameEdit->currentText();
}

void Taddmod::SetModFolders(const QList<OfferedMod>& mods) {
    const QString typed = moddirnameEdit->currentText();
    static_cast<OfferedMods*>(moddirnameEdit->model())->Set(mods);
    moddirnameEdit->setEditText(typed);
}

void Taddmod::addmodCreate() {
    modnameEdit->clear();
    moddirnameEdit->setEditText(QString());
}

void Taddmod::okclick() {
    if (ModDirName().isEmpty()) {
        enable_ = false;
        modnameEdit->clear();
    } else {
        enable_ = true;
    }
    accept();
}

void Taddmod::cancelClick() {
    enable_ = false;
    reject();
}

void Taddmod::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    // On opening and each time the user comes back from another window.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) addmodCreate();
}

void Taddmod::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    okButton->setFocus();
}

void Taddmod::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter) {
        // A focused button takes Enter, as on Windows; elsewhere Enter does nothing.
        if (auto* pressed = qobject_cast<QPushButton*>(focusWidget())) pressed->click();
        return;
    }
    if (event->key() == Qt::Key_Escape) return;
    QDialog::keyPressEvent(event);
}

} // namespace gamerack::ui

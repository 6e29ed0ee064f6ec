// SPDX-License-Identifier: GPL-3.0-or-later
#include "nickset/ui/NicksetDlg.h"

#include "game/Game.h"
#include "nickset/core/NameLine.h"
#include "nickset/ui/AboutDlg.h"
#include "nickset/ui/DialogUnits.h"
#include "nickset/ui/Pictures.h"
#include "platform/ui/Cp1252.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/LegacyLayout.h"
#include "platform/ui/PathText.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <array>
#include <limits>

namespace nickset::ui {

namespace {

const QString Caption = QStringLiteral("Nickset");
const QString AuthorCredit = QStringLiteral("von der Q3-Suite");

struct ColourButtonRow {
    int id;
    const char* caption;
    char digit;
    const char* sampleName; // the colour's German name, written in that colour under the button
    int sampleTop;
};

const std::array<ColourButtonRow, 7> ColourButtons{{
    {1004, "ROT", '1', "rot", 71},
    {1005, "GRÜN", '2', "grün", 71},
    {1006, "GELB", '3', "gelb", 71},
    {1007, "BLAU", '4', "blau", 71},
    {1008, "HELLBLAU", '5', "hellblau", 72},
    {1009, "LILA", '6', "lila", 72},
    {1010, "WEISS", '7', "weiss", 72},
}};

// Each save button writes the configuration file of its folder, relative to the current folder.
struct SaveButtonRow {
    int id;
    const char* caption;
    int top;
    std::string_view folder; // empty: the current folder itself
};

const std::array<SaveButtonRow, 3> SaveButtons{{
    {1001, "in .\\q3config.cfg speichern....", 134, ""},
    {1003, "in baseq3\\q3config.cfg speichern....", 148, game::BaseFolder},
    {1002, "in demoq3\\q3config.cfg speichern....", 162, game::DemoFolder},
}};

// A static text at its place; a wider look-alike font may need more room than the original had.
QLabel* StaticText(QWidget* parent, const QString& text, const QRect& place) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setGeometry(place.x(), place.y(), std::max(place.width(), label->sizeHint().width()),
                       std::max(place.height(), label->sizeHint().height()));
    return label;
}

} // namespace

CNicksetDlg::CNicksetDlg(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
    setFont(suite::ui::LegacyFont());
    DialogUnits du(font());
    setWindowTitle(Caption + QStringLiteral(" ") + AuthorCredit);
    setWindowIcon(NicksetIcon());
    setFixedSize(du.x(364), du.y(185));

    auto* banner = new QLabel(this);
    banner->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    banner->setGeometry(du.rect(72, 18, 219, 21));
    banner->setPixmap(Banner(banner->contentsRect().size()));

    for (size_t k = 0; k < ColourButtons.size(); ++k) {
        const ColourButtonRow& row = ColourButtons[k];
        const int left = 7 + 50 * static_cast<int>(k);
        auto* colour = new QPushButton(QString::fromUtf8(row.caption), this);
        colour->setObjectName(QString::number(row.id));
        colour->setGeometry(du.rect(left, 58, 50, 14));
        connect(colour, &QPushButton::clicked, this,
                [this, digit = row.digit] { OnColour(digit); });
        m_buttons[row.id] = colour;

        auto* sample = new QLabel(this);
        // A little narrower than the button, so the seven samples stand apart.
        sample->setGeometry(du.x(left), du.y(row.sampleTop), du.x(48), SampleHeight);
        sample->setPixmap(
            ColourSample(sample->size(), QString::fromUtf8(row.sampleName),
                         QColor::fromRgb(game::Colours[static_cast<size_t>(row.digit - '0')].rgb)));
    }

    StaticText(this, QStringLiteral("Dein Name:"), du.rect(78, 115, 38, 8));
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("1000"));
    m_name->setGeometry(du.rect(124, 111, 233, 14));
    m_name->setMaxLength(std::numeric_limits<int>::max()); // a name of any length
    m_name->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_name, &QWidget::customContextMenuRequested, this, &CNicksetDlg::OnNameContextMenu);

    StaticText(this, QStringLiteral("Die ^1 ... ^7 sind die Farbangaben... nicht wundern *g*"),
               du.rect(7, 151, 174, 8));
    StaticText(this, QStringLiteral("getestet mit Quake3 DemoTest 1.09 und 1.11"),
               du.rect(7, 160, 145, 8));
    StaticText(this, QStringLiteral("Q3-Suite-Team, q3suite@example.org"), du.rect(7, 170, 131, 8));

    auto* frame = new QFrame(this);
    frame->setFrameStyle(QFrame::Box | QFrame::Sunken); // etched
    frame->setGeometry(du.rect(212, 132, 145, 46));
    for (const SaveButtonRow& row : SaveButtons) {
        auto* save = new QPushButton(QString::fromUtf8(row.caption), this);
        save->setObjectName(QString::number(row.id));
        save->setGeometry(du.rect(214, row.top, 141, 14));
        connect(save, &QPushButton::clicked, this, [this, folder = row.folder] { OnSave(folder); });
        m_buttons[row.id] = save;
    }

    // Windows adds this entry to the system menu; a Qt window has none, so it sits in the
    // dialog's context menu and in the name field's.
    m_aboutEntry = new QAction(QStringLiteral("Inf&o über Nickset..."), this);
    connect(m_aboutEntry, &QAction::triggered, this, [this] { OnSysCommand(IDM_ABOUTBOX); });

    // Name field first, then the buttons in the order of their ids. No button is the default,
    // not even the focused one: Enter is sorted out in keyPressEvent.
    QWidget* previous = m_name;
    for (const auto& [id, next] : m_buttons) {
        next->setAutoDefault(false);
        setTabOrder(previous, next);
        previous = next;
    }
    m_name->setFocus();
}

void CNicksetDlg::OnSave(std::string_view folder) {
    const Target target = TargetFile(folder);
    platform::Status saved = SaveNameLine(target.file, suite::ui::ToCp1252(m_name->text()));
    if (!saved) {
        suite::ui::MessageBox::show(this, QMessageBox::Critical, Caption,
                                    suite::ui::PathText(saved.error()));
        return;
    }
    // Written elsewhere than the button says: the player is told where.
    if (!target.engine.empty()) {
        const QString named = folder.empty() ? QString::fromLatin1(game::ConfigFile)
                                             : suite::ui::PathText(folder) + QStringLiteral("\\") +
                                                   QString::fromLatin1(game::ConfigFile);
        suite::ui::MessageBox::show(
            this, QMessageBox::Information, Caption,
            QStringLiteral("Im aktuellen Ordner gibt es kein %1. Der Name steht jetzt in %2: dort "
                           "liest %3 ihn.")
                .arg(named, suite::ui::PathText(target.file.string()),
                     QString::fromLatin1(target.engine)));
    }
}

void CNicksetDlg::OnColour(char digit) {
    m_name->setText(suite::ui::FromCp1252(
        AppendColourCode(suite::ui::ToCp1252(m_name->text()), ColourCode(digit))));
}

void CNicksetDlg::OnSysCommand(int id) {
    if ((id & 0xFFF0) == IDM_ABOUTBOX) {
        CAboutDlg about(this);
        about.exec();
    }
}

void CNicksetDlg::OnOK() {
    accept();
}

void CNicksetDlg::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (!enter || event->modifiers() & ~Qt::KeypadModifier) return QDialog::keyPressEvent(event);
    // A focused button takes Enter; anywhere else Enter is the dialog's OK.
    if (auto* pressed = qobject_cast<QPushButton*>(focusWidget()))
        pressed->click();
    else
        OnOK();
}

void CNicksetDlg::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    menu.addAction(m_aboutEntry);
    menu.exec(event->globalPos());
}

void CNicksetDlg::OnNameContextMenu(const QPoint& position) {
    QMenu* menu = m_name->createStandardContextMenu();
    menu->addSeparator();
    menu->addAction(m_aboutEntry);
    menu->exec(m_name->mapToGlobal(position));
    delete menu;
}

} // namespace nickset::ui

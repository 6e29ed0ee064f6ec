// SPDX-License-Identifier: GPL-3.0-or-later
#include "tcspatch/ui/Form1.h"

#include "platform/ui/Dialogs.h"
#include "platform/ui/LegacyLayout.h"
#include "platform/ui/PathText.h"
#include "tcspatch/core/Upgrade.h"

#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <cstdlib>
#include <filesystem>

namespace tcspatch::ui {

namespace {

using suite::ui::MessageBox;
using suite::ui::PathBytes;
using suite::ui::PathText;
using suite::ui::Place;
using suite::ui::Px;

// Lays out the upgrade window and handles its four buttons. A path gets into Text1 through Browse
// or by typing, and Text1_Change then derives the folder shown in Text3. Upgrade! reads Text1
// alone, so what stands in Text3 has no effect on the files. The replacing itself is done by the
// core functions; the window turns their result into a message box, offers to start the program
// through the function it was given, and closes. After a failed upgrade it stays open.
const QString Title = QStringLiteral("Tagcraft Suite Upgrader");

const QString Disclaimer = QStringLiteral(
    "THIS UPGRADE IS PROVIDED \"AS IS\", WITHOUT WARRANTY OF ANY KIND.\n"
    "It replaces the Tagcraft Suite executable you locate above with version 4.27. "
    "Make a copy of your TCS folder before you upgrade.\n"
    "The authors are not liable for any loss of data, damage or other trouble that comes from "
    "using this upgrade. By pressing \"Upgrade!\" you accept these terms.");

} // namespace

// `dataFolder` is where tcs.dat lies. `start` must hold a function, since Command2_Click calls it
// without a check after a Yes; it returns false and fills in a reason when the program cannot be
// started.
Form1::Form1(QString dataFolder, StartProgram start, QWidget* parent)
    : QWidget(parent), dataFolder_(std::move(dataFolder)), start_(std::move(start)) {
    setFont(suite::ui::LegacyFont());
    setWindowTitle(QStringLiteral("Tagcraft Suite Upgrader v4.27"));
    // Sizes are in twips, 15 to a pixel: 7380 gives 492, and 4356 gives 290.4, of which 290 is
    // used.
    setGeometry(Px(2064), Px(1548), Px(7380), Px(4356));
    // Locks the size just set, so it has to follow setGeometry.
    setFixedSize(size());

    Label1 = new QLabel(QStringLiteral("Tagcraft Suite Upgrader"), this);
    Label1->setFont(suite::ui::LegacyFont(24, true));
    Place(Label1, 240, 0, 6732, 612);

    Frame1 = new QGroupBox(QStringLiteral("Path to TCS Executable"), this);
    Place(Frame1, 120, 600, 7092, 1812);
    Label2 = new QLabel(QStringLiteral("This the path to the TCS executable file, it shou;d be "
                                       "TCS_v4.27.exe") +
                            QString(46, QLatin1Char(' ')) +
                            QStringLiteral("THIS REQUIRES TCS v4.26 TO BE INSTALLED!."),
                        Frame1);
    // As plain text the run of 46 spaces is kept; rich text would collapse it to one.
    Label2->setTextFormat(Qt::PlainText);
    Label2->setWordWrap(true);
    Label2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Place(Label2, 120, 240, 6852, 492);
    Text1 = new QLineEdit(Frame1);
    Place(Text1, 120, 840, 6012, 288);
    Command1 = new QPushButton(QStringLiteral("Browse.."), Frame1);
    Place(Command1, 6240, 840, 732, 252);
    Label4 = new QLabel(QStringLiteral("Path to your TCS folder:"), Frame1);
    Place(Label4, 120, 1200, 6012, 252);
    Text3 = new QLineEdit(Frame1);
    // Works on a copy and changes the background alone, so the box looks grey but can still be
    // edited.
    QPalette grey = Text3->palette();
    grey.setColor(QPalette::Base, QColor(192, 192, 192));
    Text3->setPalette(grey);
    Place(Text3, 120, 1440, 6012, 288);

    Frame2 = new QGroupBox(QStringLiteral("Disclaimer:"), this);
    Place(Frame2, 120, 2520, 7092, 1452);
    Text2 = new QPlainTextEdit(Disclaimer, Frame2);
    Text2->setReadOnly(true);
    Text2->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Place(Text2, 120, 240, 6852, 612);
    Command2 = new QPushButton(QStringLiteral("Upgrade!"), Frame2);
    Place(Command2, 3720, 1080, 1092, 252);
    Command3 = new QPushButton(QStringLiteral("Cancel"), Frame2);
    Place(Command3, 4800, 1080, 1092, 252);
    Command4 = new QPushButton(QStringLiteral("About"), Frame2);
    Place(Command4, 5880, 1080, 1092, 252);

    Label3 =
        new QLabel(QStringLiteral("This upgrades TCS v4.26 version of Tagcraft Suite to v4.27. "
                                  "With GameSpy support."),
                   this);
    Place(Label3, 120, 4080, 7092, 252);

    // As on any form, Enter presses the button that has the focus.
    for (QPushButton* button : {Command1, Command2, Command3, Command4})
        button->setAutoDefault(true);
    connect(Command1, &QPushButton::clicked, this, &Form1::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &Form1::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &Form1::Command3_Click);
    connect(Command4, &QPushButton::clicked, this, &Form1::Command4_Click);
    // Typing a path by hand fills the folder box as Browse does.
    connect(Text1, &QLineEdit::textEdited, this, &Form1::Text1_Change);
}

void Form1::Command1_Click() {
    // getenv gives null where WinDir is unset; OpenDialogStart then falls back to the home folder.
    const QString start =
        PathText(OpenDialogStart(std::getenv("WinDir"), PathBytes(QDir::homePath())).string());
    const QString chosen = suite::ui::FileDialog::getOpenFileName(
        this, QStringLiteral("Open"), start, QStringLiteral("Executable Files (*.exe)"));
    // A cancelled dialog returns an empty string, and a path above 255 characters does not fit;
    // both give nothing and leave the boxes as they were.
    std::optional<std::u16string> located = LocatedPath(chosen.toStdU16String());
    if (!located) return;
    Text1->setText(QString::fromStdU16String(*located));
    // setText does not send textEdited, so the folder box is brought up to date by hand, also when
    // the path is the same as before.
    Text1_Change();
}

// Replaces whatever the user typed into Text3. The cut is by length: a path of 18 characters
// leaves its first 5, one of 13 or fewer leaves an empty box.
void Form1::Text1_Change() {
    Text3->setText(QString::fromStdU16String(FolderOfExecutable(Text1->text().toStdU16String())));
}

void Form1::Command2_Click() {
    if (Text1->text().isEmpty()) {
        MessageBox::show(this, QMessageBox::NoIcon, Title,
                         QStringLiteral("Please locate the Tagcraft Suite executable."));
        return;
    }
    // A relative path is kept as typed and counts from the current folder until ProgramToStart
    // makes it full below.
    const std::filesystem::path target = PathBytes(Text1->text());
    platform::Status upgraded = UpgradeExecutable(DataFilePath(PathBytes(dataFolder_)), target);
    if (!upgraded) {
        MessageBox::show(this, QMessageBox::Critical, Title,
                         PathText(upgraded.error()) +
                             QStringLiteral("\nTagcraft Suite was not upgraded."));
        return;
    }
    const QMessageBox::StandardButton answer = MessageBox::show(
        this, QMessageBox::Critical, QStringLiteral("Installed!"),
        QStringLiteral("Tagcraft Suite was successfully upgraded.\nWould you like to run TCS?"),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    if (answer == QMessageBox::Yes) {
        // The full path is needed because the program starts in its own folder, where a relative
        // one would name something else.
        const QString program = PathText(ProgramToStart(target).string());
        QString reason;
        if (!start_(program, PathText(ProgramFolder(target).string()), reason))
            MessageBox::show(this, QMessageBox::Critical, Title,
                             QStringLiteral("Cannot start ") + program + QStringLiteral(": ") +
                                 reason);
    }
    // Reached after Yes, after No and after a start that failed, since the upgrade is done in each
    // case.
    EndProgram();
}

void Form1::Command3_Click() {
    const QMessageBox::StandardButton answer =
        MessageBox::show(this, QMessageBox::Question, QStringLiteral("Exit?"),
                         QStringLiteral("Are you sure you want to exit?"),
                         QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    // An answer other than Yes leaves the window as it was, with its paths still filled in.
    if (answer == QMessageBox::Yes) EndProgram();
}

void Form1::Command4_Click() {
    MessageBox::show(this, QMessageBox::NoIcon, Title,
                     QStringLiteral("Tagcraft Suite v4.27 brings GameSpy support to the Tagcraft "
                                    "Suite name tool.\n"
                                    "Tagcraft Suite Upgrader is provided without warranty, Please "
                                    "read the disclaimer."));
}

// The window is the whole program: closing it ends the run.
void Form1::EndProgram() {
    close();
}

} // namespace tcspatch::ui

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A chromatag for window tests: its files in a fresh folder, an isolated home (where a test makes
// the engines' home folders, .q3a and .openarena), and a desktop that records what it is asked to
// start, open and play.

#include "chromatag/ui/Program.h"
#include "platform/testsupport/TestSupport.h"
#include "platform/ui/Dialogs.h"

#include <QAccessible>
#include <QApplication>
#include <QStringList>
#include <QTest>
#include <QUrl>
#include <QWidget>
#include <filesystem>
#include <string>
#include <vector>

namespace chromatag::testing {

struct Started {
    QString program;
    QStringList arguments;
};

class TestProgram {
public:
    TestProgram() {
        const std::filesystem::path folder = dir.path();
        program.files = {folder / "chromatag", folder / "Chromatag.ini",
                         folder / "LastUsedName.dat", folder / "AboutBox.rtf"};
        program.desktop = {
            [this](const QString& p, const QStringList& a) {
                started.push_back({p, a});
                return true;
            },
            [this](const QUrl& address) { opened.push_back(address); },
            [this](const QString& wave) { played.push_back(wave); },
            [this](const QString& wave) { played.push_back(wave); },
        };
        suite::ui::MessageBox::clearHistory();
        suite::ui::FileDialog::clearHistory();
        suite::ui::ColorDialog::clearHistory();
        suite::ui::FontDialog::clearHistory();
    }

    // A game installation in the folder: baseq3 (and baseq3/maps), Quake3Folder set to it.
    std::string MakeGame() {
        std::filesystem::create_directories(dir / "quake3" / "baseq3" / "maps");
        program.settings.Quake3Folder = (dir / "quake3").string() + "/";
        return program.settings.Quake3Folder;
    }

    // The texts of the boxes shown since the start.
    QStringList Boxes() const {
        QStringList texts;
        for (const auto& box : suite::ui::MessageBox::history())
            texts << box.text;
        return texts;
    }

    testsupport::IsolatedHome home;
    testsupport::TempDir dir;
    ui::Program program;
    std::vector<Started> started;
    std::vector<QUrl> opened;
    std::vector<QString> played; // every wave asked for, empty names included
};

inline QString Q(const std::filesystem::path& path) {
    return QString::fromStdString(path.string());
}

// The controls the Tab key reaches from `start`, in its order, until it comes back to `start`
// (an editable drop-down list counts as itself, not as its text field).
inline QList<QWidget*> TabStops(QWidget* start) {
    QList<QWidget*> stops;
    start->setFocus(Qt::TabFocusReason);
    for (int presses = 0; presses < 100; ++presses) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* now = QApplication::focusWidget();
        if (now && now->parentWidget() && now->parentWidget()->focusProxy() == now)
            now = now->parentWidget();
        if (!now || now == start || stops.contains(now)) break;
        stops << now;
    }
    return stops;
}

// What a screen reader says a control is.
inline QString SpokenName(QWidget* control) {
    QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(control);
    return spoken ? spoken->text(QAccessible::Name) : QString();
}

} // namespace chromatag::testing

// SPDX-License-Identifier: GPL-3.0-or-later
#include "chromatag/ui/Pickers.h"

#include "chromatag/core/FMLaunch.h"
#include "chromatag/core/GameHome.h"
#include "game/Game.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/PathText.h"

#include <QComboBox>
#include <QLineEdit>

namespace chromatag::ui {

using suite::ui::PathBytes;
using suite::ui::PathText;

#ifdef _WIN32
const QString AllFiles = QStringLiteral("All Files (*.*)");
#else
// Here a *.* pattern would leave out names without a dot, so the bare star is needed to match
// them.
const QString AllFiles = QStringLiteral("All Files (*)");
#endif

namespace {

// The recent-list update: the picked name first, its case twin gone, 25 at most.
void PutFirst(QComboBox* list, const std::string& name) {
    // The text is set before the empty check, so an empty name clears the text but leaves the
    // recent entries as they are.
    list->setEditText(PathText(name));
    if (name.empty()) return;
    std::vector<std::string> entries = Entries(list);
    AddRecent(entries, name);
    ShowEntries(list, entries);
    // ShowEntries has just put the first entry into the text; the picked name is written again, so
    // the text doesn't hang on how the list was reordered.
    list->setEditText(PathText(name));
}

} // namespace

Pickers::Pickers(Settings& settings, QWidget* parent) : settings_(settings), parent_(parent) {}

// Shared by all the pickers. A cancelled dialog gives an empty string, which leaves LastFolder
// alone and tells the caller to change nothing. The folder is changed only in the settings object;
// nothing is written to disk here.
QString Pickers::Pick(const QString& caption, const QString& start, const QString& filter) {
    const QString chosen = suite::ui::FileDialog::getOpenFileName(parent_, caption, start, filter);
    if (!chosen.isEmpty()) settings_.LastFolder = FolderOf(PathBytes(chosen));
    return chosen;
}

// The file name is joined to LastFolder with no separator between them, so a folder kept there has
// to end in one. The full path goes into the edit, while the settings keep only its folder, which
// is where the map and cfg pickers then start.
void Pickers::SelectQuake3File(QLineEdit* edit) {
    const QString chosen = Pick(QStringLiteral("Find your Quake3.exe file"),
                                PathText(settings_.LastFolder) + QStringLiteral("Quake3.exe"),
                                QStringLiteral("Quake3.exe (Quake3.exe);;") + AllFiles);
    if (chosen.isEmpty()) return;
    edit->setText(chosen);
    settings_.Quake3Folder = FolderOf(PathBytes(chosen));
}

// Starts from the game's folder rather than LastFolder, though Pick still moves LastFolder to
// wherever the map was found. The list receives what MapEntry makes of the path, not the chosen
// path itself.
void Pickers::SelectMapToRun(QComboBox* list) {
    const QString chosen = Pick(QStringLiteral("Find a map file to start when launching Quake3"),
                                PathText(PickerFolder(settings_.Quake3Folder, game::MapsFolder)),
                                QStringLiteral("Map Files (*.bsp);;") + AllFiles);
    if (!chosen.isEmpty()) PutFirst(list, MapEntry(PathBytes(chosen)));
}

void Pickers::SelectCfgFileToExecute(QComboBox* list) {
    const QString chosen = Pick(QStringLiteral("Find a cfg file to execute when launching Quake3"),
                                PathText(PickerFolder(settings_.Quake3Folder, {})),
                                QStringLiteral("Cfg Files (*.cfg);;") + AllFiles);
    if (!chosen.isEmpty()) PutFirst(list, CfgEntry(PathBytes(chosen)));
}

void Pickers::SelectFile(QLineEdit* edit, const QString& caption, const QString& filter) {
    const QString chosen = Pick(caption, PathText(settings_.LastFolder), filter);
    if (!chosen.isEmpty()) edit->setText(chosen);
}

// Takes the items in their shown order. Text typed into the box but not yet an item is not among
// them.
std::vector<std::string> Entries(const QComboBox* list) {
    std::vector<std::string> entries;
    for (int i = 0; i < list->count(); ++i)
        entries.push_back(PathBytes(list->itemText(i)));
    return entries;
}

// Replaces the whole list, so entries that must survive have to be read with Entries first, as
// PutFirst does. An empty vector empties the text too. The box must be editable, since setEditText
// has no effect on one that isn't.
void ShowEntries(QComboBox* list, const std::vector<std::string>& entries) {
    list->clear();
    for (const std::string& entry : entries)
        list->addItem(PathText(entry));
    list->setEditText(entries.empty() ? QString() : PathText(entries.front()));
}

} // namespace chromatag::ui

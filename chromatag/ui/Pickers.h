// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The file pickers of the launcher and the setup dialog. Each opens the one file dialog in its
// own starting folder, does nothing when it is cancelled, and notes the chosen file's folder in
// LastFolder; the game's program also sets Quake3Folder.

#include "chromatag/core/Settings.h"

#include <QString>
#include <string>
#include <vector>

class QComboBox;
class QLineEdit;
class QWidget;

namespace chromatag::ui {

// "All Files", as this system's file dialog matches every name.
extern const QString AllFiles;

class Pickers {
public:
    // `settings` takes the folders.
    Pickers(Settings& settings, QWidget* parent);

    void SelectQuake3File(QLineEdit* edit);
    void SelectMapToRun(QComboBox* list);
    void SelectCfgFileToExecute(QComboBox* list);
    // A file of any kind, from LastFolder, into `edit`.
    void SelectFile(QLineEdit* edit, const QString& caption, const QString& filter);

private:
    QString Pick(const QString& caption, const QString& start, const QString& filter);

    Settings& settings_;
    QWidget* parent_;
};

// A drop-down list's entries as a recent list, and back; the text shows the first entry.
std::vector<std::string> Entries(const QComboBox* list);
void ShowEntries(QComboBox* list, const std::vector<std::string>& entries);

} // namespace chromatag::ui

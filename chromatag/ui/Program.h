// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What chromatag's windows share: the settings, where the program keeps its files, and the
// desktop's services (starting a program, opening an address, playing a sound), which the tests
// replace with their own.

#include "chromatag/core/Settings.h"

#include <QString>
#include <QStringList>
#include <QUrl>
#include <filesystem>
#include <functional>
#include <string>

namespace chromatag::ui {

// The caption of the program's boxes, as of its main window.
inline const QString Caption = QStringLiteral("Chromatag 1.0");

// The makers' own addresses.
inline constexpr char WebPage[] = "https://arena-dispatch.example.org/chromatag/";
inline constexpr char MailAddress[] = "chromatag@arena-dispatch.example.org";

struct ProgramFiles {
    std::filesystem::path programFile;  // named by the start-up entry
    std::filesystem::path settingsFile; // Chromatag.ini
    std::filesystem::path lastNameFile; // LastUsedName.dat
    std::filesystem::path aboutBoxFile; // AboutBox.rtf

    static ProgramFiles Real();
};

struct Desktop {
    // Starts a program detached; false when it could not be started.
    std::function<bool(const QString& program, const QStringList& arguments)> startProgram;
    std::function<void(const QUrl& address)> openUrl;
    std::function<void(const QString& wave)> playWave;
    std::function<void(const QString& wave)> playWaveToEnd;

    static Desktop Real();
};

struct Program {
    Settings settings;
    ProgramFiles files;
    Desktop desktop;
};

} // namespace chromatag::ui

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What every window program does before it opens a window: it answers --help and --version,
// refuses an argument it does not know, and says so when there is no display to show a window
// on, all without a display; then it gives itself the name by which the desktop matches its
// windows to its launcher and icon.

#include <QString>
#include <optional>

namespace suite::ui {

struct ProgramInfo {
    QString name;        // the program file's name: "chromatag"
    QString description; // what --help says the program is and does
    // The program's own arguments as --help shows them ("[-show|-min]"), and what they do; the
    // program reads them itself.
    QString arguments = {};
    QString argumentsHelp = {};
    // Arguments other than --help and --version are the program's to read (or to ignore);
    // otherwise they are refused.
    bool readsArguments = false;
};

// The exit status when the program is to end at once (help or version shown: 0; a wrong argument
// or no display: 2, told on standard error); nothing when it is to start its windows.
std::optional<int> AnswerCommandLine(int argc, char** argv, const ProgramInfo& info);

// The name and version of the running application, and the desktop entry it belongs to
// (<id prefix>.<name>.desktop): the window class and the Wayland application id follow from them.
void NameForDesktop(const QString& name);

// The name of the desktop entry and icon of the program `name`.
QString DesktopId(const QString& name);

} // namespace suite::ui

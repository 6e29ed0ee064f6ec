// SPDX-License-Identifier: GPL-3.0-or-later
// fragtally's statistics window on the data folder: the working folder, or the one that --data or
// --user-data chooses, as `fragtally` hands them on.

#include "fragtally/core/CommandLine.h"
#include "fragtally/core/DataFolder.h"
#include "fragtally/ui/Main.h"
#include "fragtally/ui/ProgramIcon.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/PathText.h"
#include "platform/ui/ProgramStart.h"

#include <QApplication>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

// Checks the command line, opens the data folder and runs the statistics window on it until the
// event loop ends. Each stage returns its own exit code on failure, so the form is built only with
// valid options and an opened folder.
int main(int argc, char** argv) {
    const suite::ui::ProgramInfo info{
        QStringLiteral("fragtally-window"),
        QStringLiteral("fragtally's statistics window; fragtally starts it when it is given no "
                       "command."),
        QStringLiteral("[--data DIR | --user-data] [--by-plain-name]"),
        QStringLiteral("The data folder: DIR, or the user's data folder, $XDG_DATA_HOME/fragtally "
                       "(~/.local/share/fragtally); the current folder without either. With "
                       "--by-plain-name, names equal once their colour codes are dropped are one "
                       "player's."),
        true};
    // A value here is the exit code of a command line already dealt with, and the program ends
    // before any QApplication exists.
    if (const std::optional<int> end = suite::ui::AnswerCommandLine(argc, argv, info)) return *end;
    QApplication app(argc, argv); // takes Qt's own options out of argv
    // The window belongs to fragtally's launcher.
    suite::ui::NameForDesktop(QStringLiteral("fragtally"));
    QApplication::setWindowIcon(fragtally::ui::ProgramIcon());
    // Must follow the QApplication, which lowers argc as it removes its own options; read earlier,
    // those would count as unknown arguments.
    const fragtally::DataOptions data =
        fragtally::TakeDataOptions(std::vector<std::string>(argv + 1, argv + argc));
    std::string wrong = data.error;
    // An error from the options themselves goes first; otherwise the first leftover argument is
    // named.
    if (wrong.empty() && !data.rest.empty()) wrong = "unknown argument '" + data.rest[0] + "'";
    if (!wrong.empty()) {
        std::cerr << "fragtally-window: " << wrong
                  << "\n\nUsage: fragtally-window [--data DIR | --user-data] [--by-plain-name]\n"
                  << fragtally::DataOptionsUsage;
        return fragtally::ExitUsage;
    }
    platform::Result<std::filesystem::path> folder =
        fragtally::OpenDataFolder(data, std::filesystem::current_path());
    if (!folder) {
        // Started from a menu, nobody reads standard error.
        std::cerr << "fragtally-window: " << folder.error() << '\n';
        // The message box needs the QApplication made above.
        suite::ui::MessageBox::show(nullptr, QMessageBox::Critical, QStringLiteral("fragtally"),
                                    suite::ui::PathText(folder.error()));
        return fragtally::ExitFileError;
    }
    // The folder is dereferenced only after the check above. Declared after app, the form is
    // destroyed before it.
    fragtally::TForm1 form(*folder, nullptr, fragtally::LockPatience, data.byPlainName);
    form.showMaximized();
    return app.exec();
}

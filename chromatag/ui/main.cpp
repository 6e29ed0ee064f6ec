// SPDX-License-Identifier: GPL-3.0-or-later
// chromatag: one instance per user, in the order the program starts: the instance check, the
// settings, the main window with its tray icon, then the command line's -show or -min. The
// settings and the last name are written when the program ends, however it ends.

#include "chromatag/core/Main.h"

#include "chromatag/ui/Instance.h"
#include "chromatag/ui/Main.h"
#include "chromatag/ui/ProgramIcon.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/OrderlyShutdown.h"
#include "platform/ui/PathText.h"
#include "platform/ui/ProgramStart.h"

#include <QApplication>
#include <string>
#include <vector>

int main(int argc, char* argv[]) {
    using namespace chromatag;
    const suite::ui::ProgramInfo info{
        QStringLiteral("chromatag"),
        QStringLiteral("Coloured player-name editor and game launcher for Quake III Arena. One "
                       "runs per user: a second start brings the running one's window to the "
                       "front."),
        QStringLiteral("[-show|-min]"),
        QStringLiteral("-show brings the window to the front; -min starts in the notification "
                       "area, with no window (only the first argument counts)."),
        true};
    if (const std::optional<int> end = suite::ui::AnswerCommandLine(argc, argv, info)) return *end;
    // A log-out while the program starts is answered once it can end in order (below).
    suite::ui::OrderlyShutdown::HoldEndRequests();
    QApplication app(argc, argv);
    suite::ui::NameForDesktop(info.name);
    // The window may live in the tray; only ExitProgram ends the program.
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setWindowIcon(ui::ProgramIcon());

    ui::PreviousInstance instance;
    if (!instance.CheckPreviousInstance()) return 0;

    ui::Program program{{}, ui::ProgramFiles::Real(), ui::Desktop::Real()};
    // A settings file that cannot be read is told; the program goes on with the defaults and will
    // not write over it.
    if (platform::Result<Settings> read = ReadSettings(program.files.settingsFile); read)
        program.settings = *read;
    else
        suite::ui::MessageBox::show(nullptr, QMessageBox::Critical, ui::Caption,
                                    suite::ui::PathText(read.error()));
    ui::TMainForm form(program);
    QObject::connect(&instance, &ui::PreviousInstance::InstanceMessageReceived, &form,
                     &ui::TMainForm::AppShowForm);
    // Log-out, SIGTERM and Ctrl+C end it like its Quit button, so nothing typed is lost.
    suite::ui::OrderlyShutdown shutdown([&form] { form.ExitProgram(); });
    form.Start(ParseStartSwitch(std::vector<std::string>(argv + 1, argv + argc)));
    app.exec();
    form.FormDestroy();
    return 0;
}

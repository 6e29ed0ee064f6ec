// SPDX-License-Identifier: GPL-3.0-or-later
// gamerack: a table of fourteen mods of Quake III Arena, each started with a click. The table
// lives in the key Software\Gamerack of the current user; it is read when the window opens and
// written back when the program ends, also when the desktop ends it.

#include "gamerack/ui/Look.h"
#include "gamerack/ui/Unit1.h"
#include "platform/ui/OrderlyShutdown.h"
#include "platform/ui/ProgramStart.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    const suite::ui::ProgramInfo info{
        QStringLiteral("gamerack"),
        QStringLiteral("Mod launcher for Quake III Arena: a table of fourteen mods, each started "
                       "with a click. The table is kept in $XDG_CONFIG_HOME/Gamerack.reg."),
    };
    if (const std::optional<int> end = suite::ui::AnswerCommandLine(argc, argv, info)) return *end;
    QApplication app(argc, argv);
    suite::ui::NameForDesktop(info.name);
    QApplication::setWindowIcon(gamerack::ui::GamerackIcon());
    // A hidden main window or a closed dialog is no reason to end: only Quit and the close box
    // are.
    QApplication::setQuitOnLastWindowClosed(false);
    gamerack::ui::Tmain window;
    window.show();
    // From here on a log-out saves what was typed. One that comes earlier, during the first
    // start's question say, ends the program at once: nothing has been typed yet, and holding
    // it would keep the desktop waiting on a dialog.
    suite::ui::OrderlyShutdown shutdown([&window] { window.quitClick(); });
    app.exec();
    return 0;
}

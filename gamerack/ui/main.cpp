// gamerack: a table of fourteen mods of Quake III Arena, each started with a click. The table
// lives in the key Software\Gamerack of the current user; it is read when the window opens and
// written back when the program ends, also when the desktop ends it.

#include "gamerack/ui/Look.h"
#include "gamerack/ui/Unit1.h"
#include "platform/ui/OrderlyShutdown.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    // A log-out that comes while the table is read is answered once the window can save it.
    suite::ui::OrderlyShutdown::HoldEndRequests();
    QApplication app(argc, argv);
    QApplication::setWindowIcon(gamerack::ui::GamerackIcon());
    // A hidden main window or a closed dialog is no reason to end: only Quit and the close box
    // are.
    QApplication::setQuitOnLastWindowClosed(false);
    gamerack::ui::Tmain window;
    window.show();
    suite::ui::OrderlyShutdown shutdown([&window] { window.quitClick(); });
    app.exec();
    return 0;
}

// tcspatch: upgrades an installed Tagcraft Suite 4.26 to 4.27 with the tcs.dat that lies beside
// this program. The program ends when its window closes.

#include "platform/ui/StartProgram.h"
#include "tcspatch/ui/Form1.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    // Detached, so TCS outlives this program, in its own folder.
    tcspatch::ui::Form1 form(QCoreApplication::applicationDirPath(),
                             [](const QString& program, const QString& folder) {
                                 return suite::ui::StartDetached(program, {}, folder);
                             });
    form.show();
    app.exec();
    return 0;
}

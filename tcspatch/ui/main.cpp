// SPDX-License-Identifier: GPL-3.0-or-later
// tcspatch: upgrades an installed Tagcraft Suite 4.26 to 4.27 with the tcs.dat that lies beside
// this program. The program ends when its window closes.

#include "tcspatch/ui/Form1.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    tcspatch::ui::Form1 form(QCoreApplication::applicationDirPath(), tcspatch::ui::StartDetached);
    form.show();
    app.exec();
    return 0;
}

// SPDX-License-Identifier: GPL-3.0-or-later
// nickset: appends a `seta name` line with the typed name to a q3config.cfg below the current
// folder. The program ends when its dialog closes.

#include "nickset/ui/NicksetDlg.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    nickset::ui::CNicksetDlg dialog;
    dialog.exec();
    return 0;
}

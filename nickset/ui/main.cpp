// SPDX-License-Identifier: GPL-3.0-or-later
// nickset: appends a `seta name` line with the typed name to a q3config.cfg below the current
// folder. The program ends when its dialog closes.

#include "nickset/ui/NicksetDlg.h"
#include "platform/ui/ProgramStart.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    const suite::ui::ProgramInfo info{
        QStringLiteral("nickset"),
        QStringLiteral("Appends a 'seta name' line with the typed name to the q3config.cfg of "
                       "the current folder, of baseq3 or of demoq3 below it: start it in the "
                       "game's installation folder. Where baseq3 or demoq3 has none, the one in "
                       "the engine's home folder (~/.q3a/baseq3, ~/.openarena/baseoa) is "
                       "written."),
    };
    if (const std::optional<int> end = suite::ui::AnswerCommandLine(argc, argv, info)) return *end;
    QApplication app(argc, argv);
    suite::ui::NameForDesktop(info.name);
    nickset::ui::CNicksetDlg dialog;
    dialog.exec();
    return 0;
}

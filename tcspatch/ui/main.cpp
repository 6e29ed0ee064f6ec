// SPDX-License-Identifier: GPL-3.0-or-later
// tcspatch: upgrades an installed Tagcraft Suite 4.26 to 4.27 with the tcs.dat that lies beside
// this program (in share/q3suite/tcspatch/ when it is installed). The program ends when its
// window closes.

#include "platform/Folders.h"
#include "platform/ui/PathText.h"
#include "platform/ui/ProgramStart.h"
#include "tcspatch/ui/Form1.h"
#include "tcspatch/ui/ProgramIcon.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    const suite::ui::ProgramInfo info{
        QStringLiteral("tcspatch"),
        QStringLiteral("Upgrades an installed Tagcraft Suite 4.26 to 4.27 with tcs.dat, which "
                       "lies beside the program (in share/q3suite/tcspatch/ of its prefix when "
                       "it is installed)."),
    };
    if (const std::optional<int> end = suite::ui::AnswerCommandLine(argc, argv, info)) return *end;
    QApplication app(argc, argv);
    suite::ui::NameForDesktop(info.name);
    QApplication::setWindowIcon(tcspatch::ui::ProgramIcon());
    tcspatch::ui::Form1 form(
        suite::ui::PathText(platform::DataFolderOf(platform::ProgramFile()).string()),
        tcspatch::ui::StartDetached);
    form.show();
    app.exec();
    return 0;
}

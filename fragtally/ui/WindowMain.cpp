// SPDX-License-Identifier: GPL-3.0-or-later
// fragtally's statistics window on the working folder, as `fragtally` starts it.

#include "fragtally/ui/Main.h"
#include "fragtally/ui/ProgramIcon.h"
#include "platform/ui/ProgramStart.h"

#include <QApplication>
#include <filesystem>

int main(int argc, char** argv) {
    const suite::ui::ProgramInfo info{
        QStringLiteral("fragtally-window"),
        QStringLiteral("fragtally's statistics window on the data folder (the current folder). "
                       "fragtally starts it when it is given no command."),
    };
    if (const std::optional<int> end = suite::ui::AnswerCommandLine(argc, argv, info)) return *end;
    QApplication app(argc, argv);
    // The window belongs to fragtally's launcher.
    suite::ui::NameForDesktop(QStringLiteral("fragtally"));
    QApplication::setWindowIcon(fragtally::ui::ProgramIcon());
    fragtally::TForm1 form(std::filesystem::current_path());
    form.showMaximized();
    return app.exec();
}

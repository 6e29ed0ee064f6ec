// SPDX-License-Identifier: GPL-3.0-or-later
// coatsmith: the skin wizard. Without arguments it opens its windows on the working folder; with
// "derive" it makes a model file without a window.

#include "coatsmith/core/CommandLine.h"
#include "coatsmith/ui/Program.h"
#include "coatsmith/ui/ProgramIcon.h"
#include "platform/Folders.h"
#include "platform/Process.h"
#include "platform/ui/ProgramStart.h"

#include <QApplication>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    const std::vector<std::string> args = platform::ProgramArguments(argc, argv);
    const std::filesystem::path workingFolder = std::filesystem::current_path();
    // The model files shipped with the program: data/ beside it, or in its share folder.
    const std::filesystem::path dataFolder =
        platform::DataFolderOf(platform::ProgramFile()) / "data";
    if (coatsmith::IsCommandLine(args))
        return coatsmith::RunCommandLine(args, workingFolder, dataFolder, std::cout, std::cerr);

    const suite::ui::ProgramInfo info{
        QStringLiteral("coatsmith"),
        QStringLiteral("Skin packaging wizard for Quake III Arena, on the current folder (which "
                       "holds coatz.cfg and your model files)."),
        QStringLiteral("[derive MODEL [BASEQ3]]"),
        QStringLiteral("Without a window: writes MODEL.cfg into the current folder, made from "
                       "the model's default skin; BASEQ3 defaults to the one in coatz.cfg.")};
    if (const std::optional<int> end = suite::ui::AnswerCommandLine(argc, argv, info)) return *end;
    QApplication app(argc, argv);
    suite::ui::NameForDesktop(info.name);
    QApplication::setWindowIcon(coatsmith::ui::ProgramIcon());
    coatsmith::ui::Program program(workingFolder, dataFolder);
    program.Start();
    return app.exec();
}

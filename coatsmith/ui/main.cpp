// coatsmith: the skin wizard. Without arguments it opens its windows on the working folder; with
// "derive" it makes a model file without a window.

#include "coatsmith/core/CommandLine.h"
#include "coatsmith/ui/Program.h"
#include "platform/Folders.h"
#include "platform/Process.h"

#include <QApplication>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    const std::vector<std::string> args = platform::ProgramArguments(argc, argv);
    const std::filesystem::path workingFolder = std::filesystem::current_path();
    if (coatsmith::IsCommandLine(args))
        return coatsmith::RunCommandLine(args, workingFolder, std::cout, std::cerr);

    QApplication app(argc, argv);
    // The model files shipped with the program lie in data/ beside it.
    coatsmith::ui::Program program(workingFolder, platform::ProgramFile().parent_path() / "data");
    program.Start();
    return app.exec();
}

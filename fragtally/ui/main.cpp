// fragtally: with a sub-command it works on the data folder without a display; without one it
// opens the statistics window on the working folder.

#include "fragtally/ui/Main.h"

#include "fragtally/core/CommandLine.h"

#include <QApplication>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    const std::filesystem::path dataFolder = std::filesystem::current_path();
    if (fragtally::IsCommandLine(args))
        return fragtally::RunCommandLine(args, dataFolder, std::cout, std::cerr);

    QApplication app(argc, argv);
    fragtally::TForm1 form(dataFolder);
    form.showMaximized();
    return app.exec();
}

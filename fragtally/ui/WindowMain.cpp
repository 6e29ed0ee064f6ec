// SPDX-License-Identifier: GPL-3.0-or-later
// fragtally's statistics window on the working folder, as `fragtally` starts it.

#include "fragtally/ui/Main.h"

#include <QApplication>
#include <filesystem>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    fragtally::TForm1 form(std::filesystem::current_path());
    form.showMaximized();
    return app.exec();
}

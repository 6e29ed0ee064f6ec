// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the icons the programs draw as the picture files of the desktop's icon theme:
//   export-icons FOLDER
// makes FOLDER/hicolor/<N>x<N>/apps/<id>.png for each size the theme lists and
// FOLDER/hicolor/scalable/apps/<id>.svg, <id> being each program's desktop entry.

#include "chromatag/ui/ProgramIcon.h"
#include "coatsmith/ui/ProgramIcon.h"
#include "fragtally/ui/ProgramIcon.h"
#include "gamerack/ui/Look.h"
#include "nickset/ui/Pictures.h"
#include "platform/ui/DrawnIcon.h"
#include "platform/ui/ProgramStart.h"
#include "tcspatch/ui/ProgramIcon.h"

#include <QDir>
#include <QGuiApplication>
#include <QPainter>
#include <QSvgGenerator>
#include <cstdio>

namespace {

struct Program {
    // Also the source of the file name, through DesktopId, and of the SVG's title.
    const char* name;
    suite::ui::IconPainter paint;
};

constexpr Program Programs[] = {
    {"fragtally", fragtally::ui::PaintProgramIcon}, {"chromatag", chromatag::ui::PaintProgramIcon},
    {"gamerack", gamerack::ui::PaintGamerackIcon},  {"coatsmith", coatsmith::ui::PaintProgramIcon},
    {"nickset", nickset::ui::PaintNicksetIcon},     {"tcspatch", tcspatch::ui::PaintProgramIcon},
};

constexpr int Sizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

// Paints once at 256 units, the view box matching the size so that one drawing unit is one SVG
// unit; nickset's painter, for one, scales its square of 32 by 8 here. False when the painter
// cannot start on the file or cannot finish.
bool WriteSvg(const Program& program, const QString& path) {
    constexpr int Size = 256;
    QSvgGenerator svg;
    svg.setFileName(path);
    svg.setSize(QSize(Size, Size));
    svg.setViewBox(QRect(0, 0, Size, Size));
    svg.setTitle(QString::fromLatin1(program.name));
    QPainter painter;
    if (!painter.begin(&svg)) return false;
    painter.setRenderHint(QPainter::Antialiasing);
    program.paint(painter, Size);
    return painter.end();
}

} // namespace

int main(int argc, char** argv) {
    // Comes before the argument count is checked: Qt takes its own options out of argc, so
    // -platform offscreen and a folder still count as one folder. The pixmaps need the application
    // object as well.
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fputs("usage: export-icons FOLDER\n", stderr);
        return 2;
    }
    const QDir theme(QFile::decodeName(argv[1]) + QStringLiteral("/hicolor"));
    for (const Program& program : Programs) {
        const QString id = suite::ui::DesktopId(QString::fromLatin1(program.name));
        for (int size : Sizes) {
            // Both places take the number: 48 gives 48x48/apps.
            const QString folder = QStringLiteral("%1x%1/apps").arg(size);
            const QString file = theme.filePath(folder + QLatin1Char('/') + id + ".png");
            // mkpath also succeeds where the folder exists, so the export can be repeated. The
            // first failure ends the run, and the pictures written before it stay.
            if (!theme.mkpath(folder) || !suite::ui::DrawnPixmap(program.paint, size).save(file)) {
                std::fprintf(stderr, "export-icons: cannot write %s\n", qPrintable(file));
                return 1;
            }
        }
        const QString file = theme.filePath(QStringLiteral("scalable/apps/") + id + ".svg");
        if (!theme.mkpath(QStringLiteral("scalable/apps")) || !WriteSvg(program, file)) {
            std::fprintf(stderr, "export-icons: cannot write %s\n", qPrintable(file));
            return 1;
        }
    }
    return 0;
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/ProgramStart.h"

#include "platform/Folders.h"
#include "platform/Process.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QGuiApplication>
#include <cstdio>
#include <vector>

namespace suite::ui {

namespace {

void Print(std::FILE* stream, const QString& text) {
    std::fputs(text.toLocal8Bit().constData(), stream);
}

} // namespace

std::optional<int> AnswerCommandLine(int argc, char** argv, const ProgramInfo& info) {
    // A core application reads the arguments as Qt does and needs no display. Its first
    // argument is the program's name, which --help shows as the user types it.
    QByteArray name = info.name.toLocal8Bit();
    // A copy of the pointers, so that neither the new first word nor Qt's removal of arguments it
    // handles itself touches the caller's argv. Needs argc to be at least 1.
    std::vector<char*> words(argv, argv + argc);
    words[0] = name.data();
    int count = argc;
    // Qt keeps references to count and words, which are declared earlier and so outlive the probe.
    // The probe is gone when this function returns, which leaves room for the program's real
    // application object, as Qt allows one at a time.
    QCoreApplication probe(count, words.data());
    QCoreApplication::setApplicationName(info.name);
    QCoreApplication::setApplicationVersion(QStringLiteral(SUITE_VERSION));
    QCommandLineParser parser;
    parser.setApplicationDescription(info.description);
    // The program's own switches are single-dash words ("-min").
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Print this help."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Print the version."));
    parser.addOptions({help, version});
    if (!info.arguments.isEmpty()) parser.addPositionalArgument(info.arguments, info.argumentsHelp);
    // Parse only reports an error, where process would print it and exit by itself; the result is
    // kept so that help and version can be answered first.
    const bool parsed = parser.parse(QCoreApplication::arguments());
    // Help wins over version, and both win over a wrong argument: "--help --nonsense" prints the
    // help and returns 0.
    if (parser.isSet(help)) {
        Print(stdout, parser.helpText());
        return 0;
    }
    if (parser.isSet(version)) {
        Print(stdout, info.name + QLatin1Char(' ') + QCoreApplication::applicationVersion() +
                          QLatin1Char('\n'));
        return 0;
    }
    // A program that reads its own arguments skips this check, so switches unknown to this parser
    // do not stop it.
    if (!info.readsArguments) {
        // An unknown switch is told in the parser's words; a stray word counts only when the
        // switches were fine, and just the first is named. "chromatag foo" gives "Unexpected
        // argument 'foo'." and status 2.
        QString wrong = parsed ? QString() : parser.errorText();
        if (parsed && !parser.positionalArguments().isEmpty())
            wrong = QStringLiteral("Unexpected argument '%1'.")
                        .arg(parser.positionalArguments().constFirst());
        if (!wrong.isEmpty()) {
            Print(stderr, QStringLiteral("%1: %2\nTry '%1 --help' for more information.\n")
                              .arg(info.name, wrong));
            return 2;
        }
    }
    // Asked last, so that help, version and argument errors are answered on a machine without a
    // display.
    if (!platform::HasDisplay()) {
        Print(stderr, QStringLiteral("%1: the window needs a display, and there is none "
                                     "(DISPLAY and WAYLAND_DISPLAY are not set)\n")
                          .arg(info.name));
        return 2;
    }
    return std::nullopt;
}

QString DesktopId(const QString& name) {
    return QString::fromStdString(platform::DesktopId(name.toStdString()));
}

// These are static settings, so they can be made before the application object exists.
void NameForDesktop(const QString& name) {
    QCoreApplication::setApplicationName(name);
    QCoreApplication::setApplicationVersion(QStringLiteral(SUITE_VERSION));
    QGuiApplication::setDesktopFileName(DesktopId(name));
}

} // namespace suite::ui

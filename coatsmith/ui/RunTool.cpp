// SPDX-License-Identifier: GPL-3.0-or-later
#include "coatsmith/ui/RunTool.h"

#include "platform/ui/PathText.h"

#include <QApplication>
#include <QEventLoop>
#include <QProcess>

namespace coatsmith::ui {

// Runs the tool in a local event loop until it ends, and turns the result into three cases: not
// started, started but failed, and succeeded. Success needs both a normal exit and exit code 0.
ToolOutcome RunAndWait(const ToolCommand& command) {
    QProcess tool;
    tool.setProgram(suite::ui::PathText(command.program));
    QStringList arguments;
    for (const std::string& argument : command.arguments)
        arguments << suite::ui::PathText(argument);
    tool.setArguments(arguments);
    tool.setWorkingDirectory(suite::ui::PathText(command.folder));

    ToolOutcome outcome;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QEventLoop waiting;
    QObject::connect(&tool, &QProcess::finished, &waiting, &QEventLoop::quit);
    // A tool that cannot start never sends finished, so the loop would wait forever without this.
    // Errors while the tool still runs do not end the wait.
    QObject::connect(&tool, &QProcess::errorOccurred, &waiting, [&](QProcess::ProcessError) {
        if (tool.state() == QProcess::NotRunning) waiting.quit();
    });
    tool.start();
    // The windows are painted while the tool runs, but take no clicks or keys.
    if (tool.state() != QProcess::NotRunning) waiting.exec(QEventLoop::ExcludeUserInputEvents);
    QApplication::restoreOverrideCursor();

    if (tool.error() == QProcess::FailedToStart) {
        outcome.failure = tool.errorString();
        return outcome;
    }
    outcome.started = true;
    outcome.succeeded = tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
    if (!outcome.succeeded) {
        // The tool's own error output is preferred; Qt's text stands in when the tool wrote none.
        outcome.failure = QString::fromLocal8Bit(tool.readAllStandardError()).trimmed();
        if (outcome.failure.isEmpty()) outcome.failure = tool.errorString();
    }
    return outcome;
}

} // namespace coatsmith::ui

// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/StartDetached.h"

#include <QProcess>

namespace suite::ui {

bool StartDetached(const QString& program, const QStringList& arguments, const QString& folder,
                   QString* reason) {
    // An object instead of the static call, because only the object can say afterwards why the
    // start failed.
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setWorkingDirectory(folder);
    if (process.startDetached()) return true;
    // Written only on failure; after a success the caller's string is unchanged.
    if (reason) *reason = process.errorString();
    return false;
}

} // namespace suite::ui

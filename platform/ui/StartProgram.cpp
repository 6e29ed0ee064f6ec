/*
 * Starts another program through Qt in a single call and passes on only whether that worked, not
 * why it failed.
 */
#include "platform/ui/StartProgram.h"

#include <QProcess>

namespace suite::ui {

bool StartDetached(const QString& program, const QStringList& arguments, const QString& folder) {
    return QProcess::startDetached(program, arguments, folder);
}

} // namespace suite::ui

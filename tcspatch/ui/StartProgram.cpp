#include "tcspatch/ui/StartProgram.h"

#include <QProcess>

namespace tcspatch::ui {

bool StartDetached(const QString& program, const QString& folder) {
    return QProcess::startDetached(program, {}, folder);
}

} // namespace tcspatch::ui

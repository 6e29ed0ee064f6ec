// SPDX-License-Identifier: GPL-3.0-or-later
#include "chromatag/ui/Program.h"

#include "chromatag/core/ProgramFolder.h"
#include "chromatag/ui/Sound.h"
#include "platform/Folders.h"
#include "platform/ui/StartDetached.h"

#include <QDesktopServices>

namespace chromatag::ui {

ProgramFiles ProgramFiles::Real() {
    return {platform::ProgramFile(), SettingsFile(), LastUsedNameFile(), AboutBoxFile()};
}

Desktop Desktop::Real() {
    return {[](const QString& program, const QStringList& arguments) {
                // In this program's current folder, as the shell starts a command line.
                return suite::ui::StartDetached(program, arguments, QString());
            },
            [](const QUrl& address) { QDesktopServices::openUrl(address); }, PlayWaveFile,
            PlayWaveFileToEnd};
}

} // namespace chromatag::ui

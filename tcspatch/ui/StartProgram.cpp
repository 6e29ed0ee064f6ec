// SPDX-License-Identifier: GPL-3.0-or-later
#include "tcspatch/ui/StartProgram.h"

#include "platform/ui/StartDetached.h"

namespace tcspatch::ui {

// Forwards to the suite's shared starter with an empty second argument, passing `reason` on by
// address.
bool StartDetached(const QString& program, const QString& folder, QString& reason) {
    return suite::ui::StartDetached(program, {}, folder, &reason);
}

} // namespace tcspatch::ui

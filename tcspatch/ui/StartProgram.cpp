#include "tcspatch/ui/StartProgram.h"

#include "platform/ui/StartDetached.h"

namespace tcspatch::ui {

bool StartDetached(const QString& program, const QString& folder) {
    return suite::ui::StartDetached(program, {}, folder);
}

} // namespace tcspatch::ui

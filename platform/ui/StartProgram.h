#pragma once
// Starting another program without waiting for it, as the Windows shell does.

#include <QString>
#include <QStringList>

namespace suite::ui {

// Starts `program` with `arguments` in `folder` (empty: this program's current folder) and returns
// at once; the program outlives this one. False when it could not be started.
bool StartDetached(const QString& program, const QStringList& arguments = {},
                   const QString& folder = {});

} // namespace suite::ui

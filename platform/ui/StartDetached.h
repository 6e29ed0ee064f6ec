// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Starting another program without waiting for it: it runs on its own and outlives this one.

#include <QString>
#include <QStringList>

namespace suite::ui {

// Starts `program` with `arguments` in the working folder `folder` and returns at once, in this
// program's environment. False when it could not be started; `reason` then says why
// ("execv: Permission denied").
bool StartDetached(const QString& program, const QStringList& arguments, const QString& folder,
                   QString* reason = nullptr);

} // namespace suite::ui

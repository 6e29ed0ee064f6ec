// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Starting the upgraded program: the window is handed a function, so that tests can see what
// would be started without starting it.

#include <QString>
#include <functional>

namespace tcspatch::ui {

// Starts `program` in `folder` and returns at once; false when it could not be started, with
// `reason` saying why.
using StartProgram =
    std::function<bool(const QString& program, const QString& folder, QString& reason)>;

// The real one: detached, so the program outlives this one, in the given working folder.
bool StartDetached(const QString& program, const QString& folder, QString& reason);

} // namespace tcspatch::ui
